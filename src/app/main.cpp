/*
 * Brings the process up in a set order: preparatory calls, the application object, regional
 * settings, then a copy of the command line, after which argv's entry 2 is erased and the program
 * runs from the copy.
 */
#include "app/Inicio.h"
#include "db/ErroBD.h"
#include "inicio/Argumentos.h"
#include "inicio/Expressoes.h"
#include "inicio/Regional.h"
#include "plataforma/Plataforma.h"
#include "ui/Aplicacao.h"

int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    TAplicacao aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    const TArgumentos argumentos(QCoreApplication::arguments().mid(1));
    Plataforma::ApagarArgumento(argc, argv, 2);
    return ExecutarPrograma(argumentos);
}
