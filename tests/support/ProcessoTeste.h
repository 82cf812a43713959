#pragma once

#include <QProcess>
#include <QStringList>

// Starts a program for a test and waits until it runs. Under load Wine now and then loses a new
// process before any of its code has run (CreateProcess then answers "Erro interno"); a program
// that never ran has done nothing, so starting it again is the same test.
bool iniciarProcesso(QProcess& processo, const QString& programa, const QStringList& argumentos);
