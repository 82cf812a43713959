#pragma once

#include <QString>
#include <QStringList>

// Scripts and dumps on the test cluster (LP_TESTE_PG), through libpq on a session of their
// own: the layer under test is not used to set up or read back what it is tested on.
namespace ScriptPostgres {

// libpq's text that reaches database `banco` of the cluster.
QString conexao(const QString& banco);

// The program's "odbc:" text that reaches database `banco` of the cluster through PostgreSQL's
// ODBC driver.
QString conexaoOdbc(const QString& banco);

// Runs every statement of `script` in `banco`; throws ErroBD with the server's message.
void executar(const QString& banco, const QString& script);

// Every row of a query, each as its columns joined by '|' (null as "NULL"); `conexaoLibpq` is
// a full libpq text.
QStringList linhas(const QString& conexaoLibpq, const QString& sql);

} // namespace ScriptPostgres
