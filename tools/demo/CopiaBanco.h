#pragma once

#include <QString>

// Copies every row of every table of an SQLite file into a server database that holds the
// same tables, all of them empty ("pgsql:CONNINFO", prepared with db/postgresql/), in one
// transaction. Throws ErroBD; nothing is written then.
void copiarBancoSqlite(const QString& arquivoSqlite, const QString& destino);
