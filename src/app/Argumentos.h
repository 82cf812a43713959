#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The five positional arguments of the program: 1 login, 2 password, 3 database name,
// 4 database user, 5 routine code. A missing one reads as empty text; extra ones are ignored.
QString Argumento(int posicao);

// Replaces the arguments read from the process command line (program name excluded); the
// service passes its own, tests pass theirs.
void DefinirArgumentos(const QStringList& argumentos);

// The routine code of argument 5, read the same way whatever the regional settings: a whole
// number in plain digits ("1234"). Separators are refused rather than guessed, since "1.234"
// would be 1234 under one locale and 1.234 under another. Nothing when it is not such a number.
std::optional<double> LerCodigoRotina(const QString& texto);

// The refusal shown for a routine code that LerCodigoRotina does not take.
QString MensagemCodigoRotinaInvalido(const QString& texto);
