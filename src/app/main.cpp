#include "app/Inicio.h"
#include "app/Regional.h"
#include "db/ErroBD.h"
#include "ui/Aplicacao.h"

int main(int argc, char** argv) {
    DesviarMensagensDoQt();
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    return ExecutarPrograma();
}
