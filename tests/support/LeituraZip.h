#pragma once

#include <QByteArray>
#include <QString>

// One member of a zip file (an .xlsx workbook), inflated; empty when the file or the member is
// missing. Read here rather than by an unzip program, which a Windows machine does not have.
QByteArray LerDoZip(const QString& arquivo, const QString& membro);
