#pragma once

#include <QDir>
#include <QTemporaryDir>

// A temporary folder whose name does not come from the application's name: the main window
// names the application after its caption, and the caption's ':' is not allowed in a Windows
// file name.
class PastaTemporaria : public QTemporaryDir {
public:
    PastaTemporaria() : QTemporaryDir(QDir::tempPath() + QStringLiteral("/liberapedidos-XXXXXX")) {}
};
