#include "app/Regional.h"
#include "app/uInicio.h"
#include "ui/TAplicacao.h"

int main(int argc, char** argv) {
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    return ExecutarPrograma();
}
