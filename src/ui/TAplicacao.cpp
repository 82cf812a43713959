/*
 * Wraps every event delivery in a catch for std::exception, so an exception escaping a handler
 * ends in the default critical message box instead of crossing Qt's event loop.
 */
#include "ui/TAplicacao.h"

#include "ui/TTratadorEventos.h"

#include <QMessageBox>

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacao::notify(QObject* destino, QEvent* evento) {
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& erro) {
        // Last resort only: handlers are connected through conectarTratando, so nothing
        // should get this far.
        mostrarErroPadrao(mensagemDoErro(erro));
    }
    // Reached only after a caught exception: the event counts as not handled.
    return false;
}

void TAplicacao::mostrarErroPadrao(const QString& mensagem) {
    QMessageBox caixa(QMessageBox::Critical, applicationDisplayName(), mensagem, QMessageBox::Ok,
                      activeWindow());
    caixa.setObjectName(QStringLiteral("caixaErroPadrao"));
    caixa.exec();
}
