#pragma once

#include <QString>

// The embedded schema, shipped inside the program.
namespace Esquema {

QString sql();

// Writes a new SQLite database with the schema at the path; fails if the file exists.
void criarBancoSqlite(const QString& caminho);

// Runs a script of several statements on an SQLite file (schema, fixtures, seed data).
void executarScriptSqlite(const QString& caminho, const QString& script);

} // namespace Esquema
