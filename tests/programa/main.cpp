#include "app/Inicio.h"
#include "db/ErroBD.h"
#include "inicio/Argumentos.h"
#include "inicio/Expressoes.h"
#include "inicio/Regional.h"
#include "plataforma/Plataforma.h"
#include "programa/DialogosAutomaticos.h"
#include "ui/Aplicacao.h"

#include <QString>

// The desktop program as shipped, plus one thing for the program-level tests: when
// LIBERAPEDIDOS_TESTE_DIALOGOS names a file, the message dialogs are written to it and
// answered, so a run ends by itself; with LIBERAPEDIDOS_TESTE_DIALOGOS_TECLADO set, answered by
// Enter where the keyboard's keys go.
int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    const QString registroDialogos = qEnvironmentVariable("LIBERAPEDIDOS_TESTE_DIALOGOS");
    if (!registroDialogos.isEmpty())
        ResponderDialogosAutomaticamente(
            registroDialogos, !qEnvironmentVariableIsEmpty("LIBERAPEDIDOS_TESTE_DIALOGOS_TECLADO"));
    return ExecutarPrograma(TArgumentos(QCoreApplication::arguments().mid(1)));
}
