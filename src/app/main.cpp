#include "app/uDialogosAutomaticos.h"
#include "app/uInicio.h"
#include "engine/Regional.h"
#include "ui/TAplicacao.h"

int main(int argc, char** argv) {
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    const QString registroDialogos = qEnvironmentVariable("LIBERAPEDIDOS_TESTE_DIALOGOS");
    if (!registroDialogos.isEmpty())
        ResponderDialogosAutomaticamente(registroDialogos);
    return ExecutarPrograma();
}
