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

// While alive, a home folder of the test's own, without Documents: a save dialog has to make it,
// and never in the home of whoever runs the tests.
class CasaTemporaria {
public:
    CasaTemporaria() : anterior_(qgetenv("HOME")) { qputenv("HOME", casa_.path().toLocal8Bit()); }
    ~CasaTemporaria() { qputenv("HOME", anterior_); }
    CasaTemporaria(const CasaTemporaria&) = delete;
    CasaTemporaria& operator=(const CasaTemporaria&) = delete;

private:
    PastaTemporaria casa_;
    const QByteArray anterior_;
};
