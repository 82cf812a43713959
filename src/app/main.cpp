#include "app/Inicio.h"
#include "db/ErroBD.h"
#include "inicio/Expressoes.h"
#include "inicio/Regional.h"
#include "servico/Plataforma.h"
#include "ui/Aplicacao.h"

int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    return ExecutarPrograma();
}
