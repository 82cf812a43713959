#include "db/ErroBD.h"
#include "inicio/Expressoes.h"
#include "inicio/Regional.h"
#include "servico/Plataforma.h"
#include "servico/Servico.h"
#include "servico/TelaServico.h"

#include <QCoreApplication>

// The automatic release without a window, for a server with nobody logged in.
int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    Plataforma::IgnorarSaidaFechada();
    UsarFormatoDoServico();
    return Plataforma::ExecutarServico([&] {
        QCoreApplication aplicacao(argc, argv);
        AplicarConfiguracaoRegional();
        return ExecutarServico(QCoreApplication::arguments().mid(1));
    });
}
