#include "support/DespejoBanco.h"

#include "db/Conexao.h"
#include "support/ScriptPostgres.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <stdexcept>

namespace {

QStringList linhasDe(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    QStringList linhas;
    while (query.next()) {
        QStringList colunas;
        for (int i = 0; i < query.record().count(); ++i)
            colunas << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        linhas << colunas.join(QLatin1Char('|'));
    }
    return linhas;
}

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
    if (caminho.startsWith(QLatin1String("pgsql:")))
        return despejarPostgres(caminho.mid(6));
    const QString nome = QUuid::createUuid().toString();
    QStringList despejo;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        banco.setDatabaseName(caminho);
        banco.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(TConexao::tempoEsperaTravaMs));
        if (!banco.open())
            throw std::runtime_error(banco.lastError().text().toStdString());
        QSqlQuery query(banco);
        const QStringList tabelas =
            linhasDe(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "ORDER BY name"));
        despejo << linhasDe(query, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                  "ORDER BY type, name"));
        for (const QString& tabela : tabelas) {
            despejo << QStringLiteral("-- ") + tabela;
            despejo << linhasDe(query,
                                QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tabela));
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return despejo;
}
