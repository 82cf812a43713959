#include "app/Inicio.h"
#include "app/Regional.h"
#include "db/ErroBD.h"
#include "servico/Plataforma.h"
#include "ui/Aplicacao.h"

int main(int argc, char** argv) {
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    return ExecutarPrograma();
}
