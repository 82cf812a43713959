#pragma once

#include <QString>
#include <QStringList>

// Everything an SQLite file holds, as text: its schema (tables, indexes, triggers) and every
// row of every table in rowid order, through a connection of its own. Two dumps are equal
// exactly when the files hold the same data.
QStringList DespejarBanco(const QString& caminho);
