/*
 * Starts the program up to three times, retrying only when the error is FailedToStart; any other
 * error, or a third failure, returns false, and each retry writes the reason to standard error.
 */
#include "support/ProcessoTeste.h"

#include <iostream>

bool iniciarProcesso(QProcess& processo, const QString& programa, const QStringList& argumentos) {
    constexpr int tentativas = 3;
    for (int tentativa = 1;; ++tentativa) {
        processo.start(programa, argumentos);
        if (processo.waitForStarted())
            return true;
        if (processo.error() != QProcess::FailedToStart || tentativa == tentativas)
            return false;
        std::cerr << "O programa não iniciou (" << processo.errorString().toStdString()
                  << "); nova tentativa.\n";
    }
}
