/*
 * Sets up process-wide state (regular expressions, no crash dialogs, Qt's messages, the Brazilian
 * format) before any Qt object exists, then hands the body to Plataforma::ExecutarServico, which
 * runs it under the Service Control Manager or else as a console program and returns its exit
 * code.
 */
#include "db/ErroBD.h"
#include "inicio/Expressoes.h"
#include "inicio/Regional.h"
#include "plataforma/Plataforma.h"
#include "servico/Servico.h"
#include "servico/TelaServico.h"

#include <QCoreApplication>
#include <QStringList>

// The automatic release without a window, for a server with nobody logged in.
int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    Plataforma::IgnorarSaidaFechada();
    UsarFormatoDoServico();
    return Plataforma::ExecutarServico([&] {
        // Built inside the body so it lives for the whole of ExecutarServico, which needs a
        // QCoreApplication.
        QCoreApplication aplicacao(argc, argv);
        AplicarConfiguracaoRegional();
        const QStringList argumentos = QCoreApplication::arguments().mid(1);
        Plataforma::ApagarArgumento(argc, argv, 2);
        return ExecutarServico(argumentos);
    });
}
