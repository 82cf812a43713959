#pragma once

#include <QString>
#include <QStringList>

// The five positional arguments of the program: 1 login, 2 password, 3 database name,
// 4 database user, 5 routine code. A missing one reads as empty text; extra ones are ignored.
QString Argumento(int posicao);

// Replaces the arguments read from the process command line (program name excluded); the
// service passes its own, tests pass theirs.
void DefinirArgumentos(const QStringList& argumentos);
