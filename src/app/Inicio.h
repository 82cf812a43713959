#pragma once

#include "operator/uUsuario.h"

#include <QString>

class TArgumentos;
class TConexao;

// What start-up has read of the command line for the window.
struct TDadosInicio {
    TUsuario usuario;        // the operator of argument 1
    double codigoRotina = 0; // argument 5 as a number
    QString rotina;          // argument 5 as typed: it heads the caption
};

// The operator and the routine of the command line, each read once, and why he may not start
// the program (empty when he may: his login names an employee with access to the routine).
struct TResolucaoInicio {
    TDadosInicio dados;
    QString recusa;
};
TResolucaoInicio ResolverInicio(TConexao& conexao, const TArgumentos& argumentos);

// The program: connection, engine, access check, main window and the message loop. Returns the
// process exit code. The application object must exist.
int ExecutarPrograma(const TArgumentos& argumentos);
