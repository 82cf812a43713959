#include "db/ErroBD.h"
#include "inicio/Expressoes.h"
#include "servico/Plataforma.h"
#include "servico/Servico.h"

#include <QCoreApplication>
#include <QLocale>

// The automatic release without a window, for a server with nobody logged in.
int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    Plataforma::IgnorarSaidaFechada();
    return Plataforma::ExecutarServico([&] {
        QCoreApplication aplicacao(argc, argv);
        // The log's stamps, dates and values read the same on every server, whatever the
        // regional settings of the service's account (LocalSystem's are often English): the
        // Brazilian ones the operators read.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return ExecutarServico(QCoreApplication::arguments().mid(1));
    });
}
