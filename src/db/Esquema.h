#pragma once

#include <QString>

// The embedded schema, shipped inside the program.
namespace Esquema {

QString sql();

// Runs a script of several statements on an SQLite file (schema, fixtures, seed data).
void executarScriptSqlite(const QString& caminho, const QString& script);

} // namespace Esquema
