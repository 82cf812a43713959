/*
 * Builds a throwaway database per test on the backend chosen by LP_TESTE_BANCO and points the
 * global BDWinthor at a connection on it. The BackendTeste helpers write trigger text in SQLite's
 * or PL/pgSQL's dialect, so one test can inject failures on either backend. The constructor
 * creates the database and runs the fixture through executar() before opening its own connection.
 * The destructor puts BDWinthor back and drops any PostgreSQL database. valor() and linhas() read
 * through the test's connection after rowid is rewritten for PostgreSQL.
 */
#include "support/BancoTeste.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Esquema.h"
#include "db/Query.h"
#include "support/ScriptPostgres.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace BackendTeste {

bool postgres() {
    return qEnvironmentVariable("LP_TESTE_BANCO") == QLatin1String("pgsql") || odbc();
}

bool odbc() {
    return qEnvironmentVariable("LP_TESTE_BANCO") == QLatin1String("odbc");
}

// Example on SQLite with no condition: quando "BEFORE UPDATE ON PCEST" and mensagem "x" give a
// trigger with no WHEN clause that runs RAISE(ABORT, 'x'). On PostgreSQL the empty condition
// becomes IF true.
QString gatilhoFalha(const QString& quando, const QString& mensagem, const QString& condicao) {
    if (!postgres())
        return QStringLiteral("CREATE TRIGGER falha %1 %2 BEGIN SELECT RAISE(ABORT, '%3'); END;\n")
            .arg(quando, condicao.isEmpty() ? QString() : QStringLiteral("WHEN ") + condicao,
                 mensagem);
    return QStringLiteral("CREATE OR REPLACE FUNCTION falha() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN IF %1 THEN RAISE EXCEPTION '%2'; END IF; RETURN NEW; END $$;\n"
                          "CREATE TRIGGER falha %3 FOR EACH ROW EXECUTE FUNCTION falha();\n")
        .arg(condicao.isEmpty() ? QStringLiteral("true") : condicao, mensagem, quando);
}

// Unlike gatilhoFalha, the condition is always written out. On PostgreSQL the function takes the
// trigger's name.
QString gatilhoReacao(const QString& nome, const QString& quando, const QString& condicao,
                      const QString& comandos) {
    if (!postgres())
        return QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW WHEN %3 BEGIN %4 END;\n")
            .arg(nome, quando, condicao, comandos);
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN IF %3 THEN %4 END IF; RETURN NEW; END $$;\n"
                          "CREATE TRIGGER %1 %2 FOR EACH ROW EXECUTE FUNCTION %1();\n")
        .arg(nome, quando, condicao, comandos);
}

// SQLite trigger names belong to the whole database and PostgreSQL's to one table, so the table is
// named only there.
QString semGatilhoFalha(const QString& tabela) {
    return postgres() ? QStringLiteral("DROP TRIGGER falha ON %1").arg(tabela)
                      : QStringLiteral("DROP TRIGGER falha");
}

} // namespace BackendTeste

TConexao* BDWinthor = nullptr;

// Refusing an existing file keeps the schema from being run over a database that already holds
// tables.
void CriarBancoSqlite(const QString& caminho) {
    if (QFileInfo::exists(caminho))
        throw ErroBD(QStringLiteral("O arquivo já existe: ") + caminho);
    // One transaction: a statement each would cost a disk sync each.
    Esquema::executarScriptSqlite(caminho, QStringLiteral("BEGIN;\n") + Esquema::sql() +
                                               QStringLiteral("\nCOMMIT;"));
}

namespace {

// A database name no other test of any process running at once takes.
QString nomeNovoBanco() {
    static QAtomicInt contador;
    // Example: the third call in process 4321 gives lp_4321_3. The atomic counter keeps threads of
    // one process apart, and the process id separates processes.
    return QStringLiteral("lp_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
}

} // namespace

BancoTeste::BancoTeste(const QString& fixture) {
    if (BackendTeste::postgres()) {
        bancoPostgres_ = nomeNovoBanco();
        ScriptPostgres::executar(
            QStringLiteral("postgres"),
            QStringLiteral("CREATE DATABASE %1 TEMPLATE lp_modelo").arg(bancoPostgres_));
        caminho_ = nomeBanco();
    } else {
        caminho_ = pasta_.filePath(QStringLiteral("teste.db"));
        CriarBancoSqlite(caminho_);
    }
    if (!fixture.isEmpty())
        executar(fixture);
    anterior_ = BDWinthor;
    // The previous pointer is saved before BDWinthor is switched, so the destructor can restore
    // it.
    conexao_ = new TConexao(QStringLiteral("BDWinthor"));
    BDWinthor = conexao_;
    conexao_->definirParametros(nomeBanco(), QString(), QString());
    conexao_->conectar();
}

BancoTeste::~BancoTeste() {
    // The global is restored before the connection is deleted, so it never points at a freed
    // object. FORCE ends any session still on the database, so the drop is not refused.
    BDWinthor = anterior_;
    delete conexao_;
    if (!bancoPostgres_.isEmpty()) {
        try {
            ScriptPostgres::executar(
                QStringLiteral("postgres"),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bancoPostgres_));
        } catch (const ErroBD&) {
            // A database left behind goes with the throwaway cluster.
        }
    }
}

QString BancoTeste::nomeBanco() const {
    if (bancoPostgres_.isEmpty())
        return QStringLiteral("sqlite:") + caminho_;
    if (BackendTeste::odbc())
        return ScriptPostgres::conexaoOdbc(bancoPostgres_);
    return QStringLiteral("pgsql:") + ScriptPostgres::conexao(bancoPostgres_);
}

void BancoTeste::executar(const QString& script) const {
    if (bancoPostgres_.isEmpty())
        Esquema::executarScriptSqlite(caminho_, script);
    else
        ScriptPostgres::executar(bancoPostgres_, script);
}

// Example: SELECT x FROM t ORDER BY ROWID becomes ORDER BY ctid. The word boundaries leave a name
// such as myrowid unchanged.
QString BancoTeste::paraBanco(const QString& sql) const {
    if (bancoPostgres_.isEmpty())
        return sql;
    // SQLite's rowid counts rows in the order they were written; PostgreSQL's ctid, the place
    // of a row, follows that order for rows never updated, which is what tests sort by it.
    static const QRegularExpression rowid(QStringLiteral("\\browid\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(sql).replace(rowid, QStringLiteral("ctid"));
}

QStringList BancoTeste::linhas(const QString& sql) const {
    TQuery query(nullptr, conexao_);
    query.definirSQL(paraBanco(sql));
    query.abrir();
    QStringList resultado;
    for (query.primeiro(); !query.fim(); query.proximo()) {
        QStringList colunas;
        // Example: a row of 5, null and true reads 5|NULL|1.
        for (int i = 0; i < query.colunas().size(); ++i) {
            const QVariant v = query.valor(query.linhaAtual(), i);
            // A condition reads 1 or 0 on every backend, as SQLite writes it.
            if (v.typeId() == QMetaType::Bool)
                colunas << QString::number(int(v.toBool()));
            else
                colunas << (v.isNull() ? QStringLiteral("NULL") : TQuery::comoTexto(v));
        }
        resultado << colunas.join(QLatin1Char('|'));
    }
    return resultado;
}

QVariant BancoTeste::valor(const QString& sql) const {
    TQuery query(nullptr, conexao_);
    query.definirSQL(paraBanco(sql));
    query.abrir();
    // fim() right after opening means no row, so no cell is read.
    return query.fim() ? QVariant() : query.valor(0, 0);
}
