/*
 * Turns a database into lines of text that can be compared, choosing the reader by the form of the
 * name. pgsql: and odbc: names are read through libpq, and anything else is read as an SQLite
 * file. Each dump lists the schema or triggers first, then for each table a "-- table" marker
 * followed by its rows.
 */
#include "support/DespejoBanco.h"

#include <QRegularExpression>

#include "support/LeituraSqlite.h"
#include "support/ScriptPostgres.h"

namespace {

// information_schema.triggers has one row per event, so sorting by table, name and event puts a
// trigger on both INSERT and UPDATE in a fixed order.
QStringList despejarPostgres(const QString& conexao) {
    QStringList despejo = ScriptPostgres::linhas(
        conexao, QStringLiteral("SELECT event_object_table, trigger_name, action_timing, "
                                "event_manipulation FROM information_schema.triggers ORDER BY 1, "
                                "2, 4"));
    const QStringList tabelas = ScriptPostgres::linhas(
        conexao, QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' "
                                "ORDER BY tablename"));
    for (const QString& tabela : tabelas) {
        despejo << QStringLiteral("-- ") + tabela;
        // Rows move on disk when updated: the order of their values is the one that stays.
        despejo << ScriptPostgres::linhas(
            conexao, QStringLiteral("SELECT * FROM %1 AS linha ORDER BY linha").arg(tabela));
    }
    return despejo;
}

} // namespace

QStringList DespejarBanco(const QString& caminho) {
    // mid(6) drops the six characters of "pgsql:", leaving libpq's conninfo.
    if (caminho.startsWith(QLatin1String("pgsql:")))
        return despejarPostgres(caminho.mid(6));
    // The cluster's database reached through ODBC, read through libpq as the others.
    static const QRegularExpression bancoOdbc(QStringLiteral("^odbc:.*\\bDatabase=([^;]+)"));
    const QRegularExpressionMatch odbc = bancoOdbc.match(caminho);
    if (odbc.hasMatch())
        return despejarPostgres(ScriptPostgres::conexao(odbc.captured(1)));
    const LeituraSqlite banco(caminho);
    const QStringList tabelas = banco.linhas(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList despejo = banco.linhas(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    for (const QString& tabela : tabelas) {
        despejo << QStringLiteral("-- ") + tabela;
        // Table names are quoted, so names that are keywords still parse.
        despejo << banco.linhas(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tabela));
    }
    return despejo;
}
