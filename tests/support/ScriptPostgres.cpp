/*
 * Runs SQL straight on the test PostgreSQL cluster through libpq, apart from the program's own
 * database layer. Connections and results are held in unique_ptrs whose deleters call PQfinish and
 * PQclear, so both are released even when ErroBD is thrown. conexao and conexaoOdbc build
 * connection strings from LP_TESTE_PG plus a database name; executar runs a script with notices
 * silenced, and linhas returns a query's rows as text.
 */
#include "support/ScriptPostgres.h"

#include <QHash>

#include "db/ErroBD.h"

#include <libpq-fe.h>
#include <memory>

namespace ScriptPostgres {
namespace {

struct FecharConexao {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct LimparResultado {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Conexao = std::unique_ptr<PGconn, FecharConexao>;
using Resultado = std::unique_ptr<PGresult, LimparResultado>;

Conexao abrir(const QString& conexaoLibpq) {
    Conexao c(PQconnectdb(conexaoLibpq.toUtf8().constData()));
    // A failed connection still yields an object holding the error message, which is read here
    // before the unique_ptr frees it.
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw ErroBD(QStringLiteral("Cluster de teste inacessível (%1): %2")
                         .arg(conexaoLibpq, QString::fromUtf8(PQerrorMessage(c.get()))));
    return c;
}

Resultado rodar(PGconn* c, const QString& sql) {
    Resultado r(PQexec(c, sql.toUtf8().constData()));
    const ExecStatusType estado = PQresultStatus(r.get());
    // Only command and row results count as success; an empty script returns PGRES_EMPTY_QUERY and
    // so throws. A multi-statement script goes in one PQexec call and stops at its first error.
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK)
        throw ErroBD(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    return r;
}

} // namespace

QString conexao(const QString& banco) {
    const QString cluster = qEnvironmentVariable("LP_TESTE_PG");
    if (cluster.isEmpty())
        throw ErroBD(QStringLiteral("LP_TESTE_BANCO=pgsql sem LP_TESTE_PG: nenhum cluster de "
                                    "teste foi indicado"));
    // "host=/tmp user=u" with database teste becomes "host=/tmp user=u dbname=teste".
    return cluster + QStringLiteral(" dbname=") + banco;
}

QString conexaoOdbc(const QString& banco) {
    // libpq's "key=value" pairs, as ODBC's driver names them.
    static const QHash<QString, QString> chaves{
        {"host", "Servername"}, {"port", "Port"}, {"user", "UID"}, {"password", "PWD"}};
    QStringList pares{QStringLiteral("Driver={PostgreSQL Unicode}"),
                      QStringLiteral("Database=") + banco};
    for (const QString& par :
         qEnvironmentVariable("LP_TESTE_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString chave = par.section(QLatin1Char('='), 0, 0);
        // Keys without an ODBC name, such as dbname, are dropped, and pairs keep the variable's
        // order: "host=/tmp port=5433" gives "odbc:Driver={PostgreSQL
        // Unicode};Database=teste;Servername=/tmp;Port=5433".
        if (chaves.contains(chave))
            pares << chaves[chave] + QLatin1Char('=') + par.section(QLatin1Char('='), 1);
    }
    return QStringLiteral("odbc:") + pares.join(QLatin1Char(';'));
}

void executar(const QString& banco, const QString& script) {
    Conexao c = abrir(conexao(banco));
    // Quiet notices ("does not exist, skipping") instead of lines on the test's output.
    PQsetNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr);
    rodar(c.get(), script);
}

QStringList linhas(const QString& conexaoLibpq, const QString& sql) {
    Conexao c = abrir(conexaoLibpq);
    const Resultado r = rodar(c.get(), sql);
    QStringList resultado;
    for (int linha = 0; linha < PQntuples(r.get()); ++linha) {
        QStringList colunas;
        for (int coluna = 0; coluna < PQnfields(r.get()); ++coluna)
            colunas << (PQgetisnull(r.get(), linha, coluna)
                            ? QStringLiteral("NULL")
                            : QString::fromUtf8(PQgetvalue(r.get(), linha, coluna)));
        resultado << colunas.join(QLatin1Char('|'));
    }
    return resultado;
}

} // namespace ScriptPostgres
