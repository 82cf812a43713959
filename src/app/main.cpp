#include "app/Regional.h"
#include "app/Inicio.h"
#include "ui/Aplicacao.h"

int main(int argc, char** argv) {
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    return ExecutarPrograma();
}
