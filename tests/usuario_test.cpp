#include "db/Conexao.h"
#include "operator/uUsuario.h"
#include "support/BancoTeste.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {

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

void esperarEmBranco(const TUsuario& usuario) {
    EXPECT_EQ(usuario.Matricula(), 0);
    EXPECT_TRUE(usuario.vazio());
    EXPECT_TRUE(usuario.Nome().isEmpty());
    EXPECT_TRUE(usuario.Login().isEmpty());
    EXPECT_TRUE(usuario.Filial().isEmpty());
    EXPECT_TRUE(usuario.Filiais().isEmpty());
}

} // namespace

TEST(Usuario, PorLoginCarregaOFuncionarioComSuasFiliaisEmOrdem) {
    BancoTeste banco(fixtura);
    const TUsuario ana = TUsuario::PorLogin(QStringLiteral("ana"));
    EXPECT_EQ(ana.Matricula(), 10);
    EXPECT_EQ(ana.Nome(), "ANA SOUZA");
    EXPECT_EQ(ana.Login(), "ana");
    EXPECT_EQ(ana.Filial(), "1");
    EXPECT_EQ(ana.Filiais(), (QStringList{"1", "3"}));
}

TEST(Usuario, PorMatriculaSemFiliaisDaTabelaUm) {
    BancoTeste banco(fixtura);
    const TUsuario bruno = TUsuario::PorMatricula(20);
    EXPECT_EQ(bruno.Nome(), "BRUNO LIMA");
    EXPECT_EQ(bruno.Login(), "BRUNO");
    EXPECT_TRUE(bruno.Filiais().isEmpty());
}

TEST(Usuario, LoginSoCasaExatamente) {
    BancoTeste banco(fixtura);
    for (const char* login : {"ANA", "Ana", " ana", "ana ", "", "ninguem"}) {
        SCOPED_TRACE(login);
        esperarEmBranco(TUsuario::PorLogin(QString::fromUtf8(login)));
    }
    esperarEmBranco(TUsuario::PorMatricula(99));
    esperarEmBranco(TUsuario());
}

TEST(Usuario, AcessoSoQuandoAsDuasTabelasConcedem) {
    BancoTeste banco(fixtura);
    const TUsuario ana = TUsuario::PorMatricula(10);
    const TUsuario bruno = TUsuario::PorMatricula(20);
    const struct {
        const TUsuario& usuario;
        double rotina;
        double controle;
        bool acesso;
    } casos[] = {
        {ana, 1234, 1, true},        // both grant
        {ana, 1234, 2, false},       // control denied
        {ana, 1234, 3, false},       // no control row
        {ana, 5678, 1, false},       // routine denied, whatever the control says
        {ana, 9999, 1, false},       // no routine row
        {bruno, 1234, 1, false},     // routine 'N', control 'S'
        {TUsuario(), 1234, 1, true}, // a blank record is asked with registration 0
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(caso.usuario.Matricula())
                         .arg(caso.rotina)
                         .arg(caso.controle)
                         .toStdString());
        EXPECT_EQ(caso.usuario.TemAcesso(caso.rotina, caso.controle), caso.acesso);
    }
    EXPECT_TRUE(ana.TemAcessoRotina(1234));
    EXPECT_FALSE(ana.TemAcessoRotina(5678));
    EXPECT_FALSE(bruno.TemAcessoRotina(1234));
}

TEST(Usuario, AcessoInicialRecusaLoginDesconhecidoOuSemAcesso) {
    BancoTeste banco(fixtura);
    EXPECT_EQ(ConferirAcessoInicial(QStringLiteral("ana"), 1234), QString());
    EXPECT_EQ(ConferirAcessoInicial(QStringLiteral("ANA"), 1234),
              "O usuário \"ANA\" não está cadastrado como funcionário.");
    EXPECT_EQ(ConferirAcessoInicial(QStringLiteral("ana"), 5678),
              "O usuário \"ana\" não tem permissão de acesso à rotina 5678.");
    EXPECT_EQ(ConferirAcessoInicial(QStringLiteral("BRUNO"), 1234),
              "O usuário \"BRUNO\" não tem permissão de acesso à rotina 1234.");
    EXPECT_EQ(ConferirAcessoInicial(QString(), 1234),
              "Nenhum usuário foi informado para acessar a rotina 1234.");
}
