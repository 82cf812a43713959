#pragma once

#include "support/PastaTemporaria.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

class TConexao;

// The connection of the test's database while a BancoTeste (or a BancoDemo, a MotorNoBanco) lives:
// what the program's start-up would hand the screens and the engine.
extern TConexao* BDWinthor;

// The backend the database tests run on, from the environment: LP_TESTE_BANCO=pgsql with
// LP_TESTE_PG holding libpq's "key=value" text of a cluster whose template database
// "lp_modelo" holds the schema (scripts/pg-teste makes one); LP_TESTE_BANCO=odbc, that cluster
// reached through PostgreSQL's ODBC driver; SQLite otherwise.
namespace BackendTeste {
// Whether the database is the PostgreSQL cluster, reached either way.
bool postgres();
// Whether it is reached through ODBC.
bool odbc();
// A fault injected into the database: the statement `quando` ("BEFORE UPDATE ON PCEST") fails
// with `mensagem` when `condicao` (over NEW, empty for always) holds, as a trigger "falha" in
// the backend's own language.
QString gatilhoFalha(const QString& quando, const QString& mensagem, const QString& condicao = {});
// A reaction of the database: after the statement `quando` ("AFTER UPDATE ON PCPEDC"), for each
// row where `condicao` (over NEW) holds, it runs `comandos` (statements each ending in ';'), as a
// trigger `nome` in the backend's own language.
QString gatilhoReacao(const QString& nome, const QString& quando, const QString& condicao,
                      const QString& comandos);
// Removes that trigger from `tabela`.
QString semGatilhoFalha(const QString& tabela);
} // namespace BackendTeste

// For cases about SQLite's own file and settings, which a server does not have: the test is
// reported as skipped, with the reason, on the other backends.
#define SO_NO_SQLITE(motivo)                                                                       \
    if (BackendTeste::postgres())                                                                  \
    GTEST_SKIP() << (motivo)

// For cases about a server's session (a lost connection, another session's locks), which the
// embedded database does not have: skipped on SQLite, with the reason.
#define SO_NO_POSTGRES(motivo)                                                                     \
    if (!BackendTeste::postgres())                                                                 \
    GTEST_SKIP() << (motivo)

// For cases about libpq's own session, under Qt's PostgreSQL driver (statements sent ahead of
// their answers): skipped elsewhere, with the reason.
#define SO_NO_PGSQL(motivo)                                                                        \
    if (!BackendTeste::postgres() || BackendTeste::odbc())                                         \
    GTEST_SKIP() << (motivo)

// Writes a new SQLite database with the shipped schema at the path; fails if the file exists.
void CriarBancoSqlite(const QString& caminho);

// A fresh database per test, built from the shipped schema plus a small fixture, with BDWinthor
// open on it: an SQLite file in a temporary folder, or a copy of the cluster's template
// database on PostgreSQL. Assertions read the database afterwards through valor() and linhas().
class BancoTeste {
public:
    explicit BancoTeste(const QString& fixture = {});
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    // The SQLite file, or on PostgreSQL the database name as the program takes it; either is
    // what DespejarBanco() reads.
    const QString& caminho() const { return caminho_; }
    QString nomeBanco() const;
    // A folder of the test's own, for files beside the database (marks, copies).
    QString pasta() const { return pasta_.path(); }

    // Runs a script on the database through a separate session (fixtures, triggers).
    void executar(const QString& script) const;

    // The first column of the first row of a query, or an invalid value when no row.
    QVariant valor(const QString& sql) const;
    // Every row of a query, each as its columns joined by '|' (null as "NULL").
    QStringList linhas(const QString& sql) const;

private:
    QString paraBanco(const QString& sql) const;

    PastaTemporaria pasta_;
    QString caminho_;
    QString bancoPostgres_;
    TConexao* anterior_ = nullptr;
    TConexao* conexao_ = nullptr;
};
