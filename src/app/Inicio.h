#pragma once

#include "ui/main/uFrmPrincipal.h"

#include <QString>

// The operator and the routine of the command line, each read once, and why he may not start
// the program (empty when he may: his login names an employee with access to the routine).
struct TResolucaoInicio {
    TDadosInicio dados;
    QString recusa;
};
TResolucaoInicio ResolverInicio();

// The program: connection, data module, access check, main window and the message loop.
// Returns the process exit code. The application object must exist.
int ExecutarPrograma();
