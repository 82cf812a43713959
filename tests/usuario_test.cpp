/*
 * Tests how TUsuario loads an employee by login or by registration number, and how it lists the
 * branches granted in the access table. It also tests the routine and control permission checks
 * and the wording of ConferirAcessoInicial's refusals. Each test builds a fresh BancoTeste from
 * one shared fixture and queries through the global BDWinthor connection.
 */
#include "db/Conexao.h"
#include "operator/uUsuario.h"
#include "support/BancoTeste.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {

// Employee 10 has table-1 rows '3' and '1' stored out of order plus a table-2 row, so the branch
// list must be both filtered and sorted. Employee 20 has only a table-2 row. The rows for user 0
// let a blank TUsuario get an answer as user 0.
const QString fixtura = QStringLiteral(R"(
INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA, CODFILIAL) VALUES (10, 'ANA SOUZA', 'ana', '1');
INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA, CODFILIAL) VALUES (20, 'BRUNO LIMA', 'BRUNO', '2');
INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES (10, 1, '3');
INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES (10, 1, '1');
INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES (10, 2, '9');
INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES (20, 2, '7');
INSERT INTO PCCONTRO VALUES (10, 1234, 'S');
INSERT INTO PCCONTRO VALUES (10, 5678, 'N');
INSERT INTO PCCONTRO VALUES (20, 1234, 'N');
INSERT INTO PCCONTROI VALUES (10, 1234, 1, 'S');
INSERT INTO PCCONTROI VALUES (10, 1234, 2, 'N');
INSERT INTO PCCONTROI VALUES (10, 5678, 1, 'S');
INSERT INTO PCCONTROI VALUES (20, 1234, 1, 'S');
INSERT INTO PCCONTROI VALUES (0, 1234, 1, 'S');
INSERT INTO PCCONTRO VALUES (0, 1234, 'S');
)");

// This is what a lookup that found nothing looks like: registration 0, every text empty and no
// branches.
void esperarEmBranco(const TUsuario& usuario) {
    EXPECT_EQ(usuario.Matricula(), 0);
    EXPECT_TRUE(usuario.vazio());
    EXPECT_TRUE(usuario.Nome().isEmpty());
    EXPECT_TRUE(usuario.Login().isEmpty());
    EXPECT_TRUE(usuario.Filial().isEmpty());
    EXPECT_TRUE(usuario.Filiais().isEmpty());
}

} // namespace

TEST(Usuario, PorLoginCarregaOFuncionario) {
    BancoTeste banco(fixtura);
    const TUsuario ana = TUsuario::PorLogin(*BDWinthor, QStringLiteral("ana"));
    EXPECT_EQ(ana.Matricula(), 10);
    EXPECT_EQ(ana.Nome(), "ANA SOUZA");
    EXPECT_EQ(ana.Login(), "ana");
    EXPECT_EQ(ana.Filial(), "1");
    EXPECT_EQ(ana.Filiais(), QStringList({"1", "3"})); // table 1 only, in ascending order
    // Employee 20's only PCLIB row is in table 2, so the branch list is empty.
    EXPECT_TRUE(TUsuario::PorLogin(*BDWinthor, QStringLiteral("BRUNO")).Filiais().isEmpty());
}

TEST(Usuario, PorMatricula) {
    BancoTeste banco(fixtura);
    const TUsuario bruno = TUsuario::PorMatricula(*BDWinthor, 20);
    EXPECT_EQ(bruno.Nome(), "BRUNO LIMA");
    EXPECT_EQ(bruno.Login(), "BRUNO");
}

TEST(Usuario, LoginSoCasaExatamente) {
    BancoTeste banco(fixtura);
    // Logins match exactly. A different case, a leading or trailing space, an empty login and an
    // unknown login all give a blank record.
    for (const char* login : {"ANA", "Ana", " ana", "ana ", "", "ninguem"}) {
        SCOPED_TRACE(login);
        esperarEmBranco(TUsuario::PorLogin(*BDWinthor, QString::fromUtf8(login)));
    }
    // An unknown registration number and a default-constructed record give the same blank state.
    esperarEmBranco(TUsuario::PorMatricula(*BDWinthor, 99));
    esperarEmBranco(TUsuario());
}

TEST(Usuario, AcessoARotinaPelaTabelaDeControle) {
    BancoTeste banco(fixtura);
    const TUsuario ana = TUsuario::PorMatricula(*BDWinthor, 10);
    const TUsuario bruno = TUsuario::PorMatricula(*BDWinthor, 20);
    EXPECT_TRUE(ana.TemAcessoRotina(*BDWinthor, 1234));
    EXPECT_FALSE(ana.TemAcessoRotina(*BDWinthor, 5678));   // routine denied
    EXPECT_FALSE(ana.TemAcessoRotina(*BDWinthor, 9999));   // no routine row
    EXPECT_FALSE(bruno.TemAcessoRotina(*BDWinthor, 1234)); // routine 'N'
}

// Routine and control: true only when both tables grant it.
TEST(Usuario, AcessoARotinaEAoControle) {
    // Access needs an 'S' in PCCONTRO for the routine and an 'S' in PCCONTROI for the routine and
    // control pair.
    BancoTeste banco(fixtura);
    const TUsuario ana = TUsuario::PorMatricula(*BDWinthor, 10);
    const TUsuario bruno = TUsuario::PorMatricula(*BDWinthor, 20);
    EXPECT_TRUE(ana.TemAcesso(*BDWinthor, 1234, 1));
    EXPECT_FALSE(ana.TemAcesso(*BDWinthor, 1234, 2));       // control 'N'
    EXPECT_FALSE(ana.TemAcesso(*BDWinthor, 1234, 3));       // no control row
    EXPECT_FALSE(ana.TemAcesso(*BDWinthor, 5678, 1));       // control granted, routine denied
    EXPECT_FALSE(bruno.TemAcesso(*BDWinthor, 1234, 1));     // the same for another operator
    // This passes only because the fixture grants user 0 both routine 1234 and control 1.
    EXPECT_TRUE(TUsuario().TemAcesso(*BDWinthor, 1234, 1)); // a blank record is asked as 0
}

TEST(Usuario, AcessoInicialRecusaLoginDesconhecidoOuSemAcesso) {
    BancoTeste banco(fixtura);
    // An empty string means access is granted. Each refusal quotes the login as it was typed and
    // names the routine number.
    EXPECT_EQ(ConferirAcessoInicial(*BDWinthor, QStringLiteral("ana"), 1234), QString());
    EXPECT_EQ(ConferirAcessoInicial(*BDWinthor, QStringLiteral("ANA"), 1234),
              "O usuário \"ANA\" não está cadastrado como funcionário.");
    EXPECT_EQ(ConferirAcessoInicial(*BDWinthor, QStringLiteral("ana"), 5678),
              "O usuário \"ana\" não tem permissão de acesso à rotina 5678.");
    EXPECT_EQ(ConferirAcessoInicial(*BDWinthor, QStringLiteral("BRUNO"), 1234),
              "O usuário \"BRUNO\" não tem permissão de acesso à rotina 1234.");
    // An empty login gets its own message, separate from the unknown-employee one.
    EXPECT_EQ(ConferirAcessoInicial(*BDWinthor, QString(), 1234),
              "Nenhum usuário foi informado para acessar a rotina 1234.");
}
