#include "db/Conexao.h"
#include "db/DataSource.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "support/BancoTeste.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString primeiroValor(const QString& sql) {
    TQuery query(nullptr, BDWinthor);
    query.definirSQL(sql);
    query.abrir();
    return query.campoTexto(query.colunas().value(0));
}

} // namespace

TEST(DialetoOracle, FuncoesRespondemComoNoOracle) {
    SO_NO_SQLITE("as funções registradas no SQLite; no servidor são as do orafce");
    BancoTeste banco;
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    const struct {
        const char* sql;
        QString esperado;
    } casos[] = {
        {"SELECT NVL(NULL, 7)", "7"},
        {"SELECT NVL(3, 7)", "3"},
        {"SELECT TRUNC(12.9)", "12"},
        {"SELECT TRUNC(-12.9)", "-12"},
        {"SELECT TRUNC('2026-03-04 17:45:10')", "2026-03-04 00:00:00"},
        {"SELECT TO_CHAR(123.0)", "123"},
        {"SELECT TO_CHAR(12.5)", "12.5"},
        {"SELECT TO_CHAR('2026-03-04 17:45:10', 'HH24')", "17"},
        {"SELECT TO_CHAR('2026-03-04 17:05:10', 'MI')", "05"},
        {"SELECT TO_NUMBER(TO_CHAR('2026-03-04 07:05:10', 'MI'))", "5"},
        {"SELECT TO_NUMBER('0042')", "42"},
        {"SELECT REGEXP_REPLACE('12.345.678/0001-90', '[^0-9]', '')", "12345678000190"},
        {"SELECT substr(TRUNC(SYSDATE), 1, 10)", hoje},
        {"SELECT substr(SYSDATE, 1, 10) || ' SYSDATE'", hoje + " SYSDATE"},
        {"SELECT CASE WHEN 'abc' LIKE 'A%' THEN 'sim' ELSE 'nao' END", "nao"},
        {"SELECT CASE WHEN 'abc' LIKE 'a%' THEN 'sim' ELSE 'nao' END", "sim"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(primeiroValor(QString::fromUtf8(caso.sql)), caso.esperado) << caso.sql;
}

TEST(DialetoOracle, ToNumberDeTextoInvalidoFalha) {
    BancoTeste banco;
    EXPECT_THROW(primeiroValor("SELECT TO_NUMBER('12A')"), ErroBD);
}

TEST(DialetoOracle, TextoVazioViraNuloEDatasUsamUmFormato) {
    BancoTeste banco;
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO PCCLIENT (CODCLI, CLIENTE, DTBLOQ) VALUES (:C, :N, :D)");
    insere.paramDouble("C", 1);
    insere.paramTexto("N", "");
    insere.paramData("D", QDate(2026, 5, 6));
    insere.executar();
    EXPECT_EQ(banco.linhas("SELECT CODCLI, CLIENTE, DTBLOQ FROM PCCLIENT"),
              QStringList{"1|NULL|2026-05-06 00:00:00"});

    TQuery consulta(nullptr, BDWinthor);
    consulta.definirSQL("SELECT DTBLOQ FROM PCCLIENT WHERE TRUNC(DTBLOQ) BETWEEN :A AND :B");
    consulta.paramData("A", QDate(2026, 5, 6));
    consulta.paramData("B", QDate(2026, 5, 6));
    consulta.abrir();
    ASSERT_EQ(consulta.quantidadeLinhas(), 1);
    EXPECT_EQ(consulta.campo("DTBLOQ").toDateTime(), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
}

// On PostgreSQL the tests run in São Paulo's zone against a server in UTC: a date bound, stored,
// compared and read back is the wall-clock date of the program, and SYSDATE its clock.
TEST(DialetoOracle, FusoDoProgramaNaoDeslocaDatas) {
    BancoTeste banco("INSERT INTO PCCLIENT (CODCLI) VALUES (1)");
    TQuery grava(nullptr, BDWinthor);
    grava.definirSQL("UPDATE PCCLIENT SET DTBLOQ = :D");
    grava.paramValor("D", QDateTime(QDate(2026, 5, 6), QTime(23, 30, 0)));
    grava.executar();
    EXPECT_EQ(banco.linhas("SELECT TO_CHAR(DTBLOQ, 'YYYY-MM-DD HH24:MI:SS') FROM PCCLIENT"),
              QStringList{"2026-05-06 23:30:00"});

    const struct {
        QDate dia;
        int linhas;
    } casos[] = {{QDate(2026, 5, 6), 1}, {QDate(2026, 5, 7), 0}, {QDate(2026, 5, 5), 0}};
    for (const auto& caso : casos) {
        TQuery busca(nullptr, BDWinthor);
        busca.definirSQL("SELECT DTBLOQ FROM PCCLIENT WHERE TRUNC(DTBLOQ) BETWEEN :A AND :B");
        busca.paramData("A", caso.dia);
        busca.paramData("B", caso.dia);
        busca.abrir();
        ASSERT_EQ(busca.quantidadeLinhas(), caso.linhas) << caso.dia.toString().toStdString();
        if (caso.linhas) {
            EXPECT_EQ(busca.campo("DTBLOQ").toDateTime(),
                      QDateTime(QDate(2026, 5, 6), QTime(23, 30, 0)));
        }
    }

    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime servidor = banco.valor("SELECT SYSDATE FROM PCCLIENT").toDateTime();
    EXPECT_GE(servidor, antes) << servidor.toString().toStdString();
    EXPECT_LE(servidor, antes.addSecs(6)) << servidor.toString().toStdString();
}

TEST(Query, ParametrosValemAntesEDepoisDeNovasLinhas) {
    BancoTeste banco(
        "INSERT INTO PCUSUARI VALUES (1, 'ANA'); INSERT INTO PCUSUARI VALUES (2, 'BIA');"
        "INSERT INTO PCUSUARI VALUES (3, 'CAIO');");
    TQuery query(nullptr, BDWinthor);
    query.adicionarLinha("SELECT NOME FROM PCUSUARI WHERE CODUSUR >= :MINIMO");
    query.paramDouble("minimo", 2); // names match whatever their case
    query.adicionarLinha("AND CODUSUR <= :MAXIMO");
    query.paramDouble("MAXIMO", 2);
    query.adicionarLinha("-- :COMENTARIO is no parameter, nor is ':TEXTO'");
    query.adicionarLinha("AND NOME <> ':TEXTO'");
    query.abrir();
    ASSERT_EQ(query.quantidadeLinhas(), 1);
    EXPECT_EQ(query.campoTexto("NOME"), "BIA");
}

TEST(Query, ParametroRepetidoRecebeUmValor) {
    BancoTeste banco("INSERT INTO PCUSUARI VALUES (5, 'ANA');");
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT NOME FROM PCUSUARI WHERE CODUSUR = :C AND :C = 5");
    query.paramDouble("C", 5);
    query.abrir();
    EXPECT_EQ(query.quantidadeLinhas(), 1);
}

TEST(Query, ParametroSemValorFalhaComMensagemClara) {
    BancoTeste banco;
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT 1 FROM PCUSUARI WHERE CODUSUR = :CODUSUR");
    try {
        query.abrir();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.mensagem().contains(":CODUSUR")) << erro.mensagem().toStdString();
    }
    EXPECT_FALSE(query.aberta());
}

TEST(Query, ErroDoBancoTrazAMensagemDoBanco) {
    BancoTeste banco;
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT COLUNA_QUE_NAO_EXISTE FROM PCUSUARI");
    try {
        query.abrir();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.mensagem().contains("COLUNA_QUE_NAO_EXISTE"))
            << erro.mensagem().toStdString();
    }
}

TEST(Query, ResultadoNavegaLeNulosEOrdenaEmMemoria) {
    BancoTeste banco("INSERT INTO PCPRODUT VALUES (1, 'C', 3, NULL);"
                     "INSERT INTO PCPRODUT VALUES (2, 'A', 1, NULL);"
                     "INSERT INTO PCPRODUT VALUES (3, 'B', 2, NULL);"
                     "INSERT INTO PCPRODUT VALUES (4, 'D', 1, NULL);");
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT CODPROD, DESCRICAO, PESOBRUTO, VOLUME FROM PCPRODUT ORDER BY CODPROD");
    query.abrir();
    EXPECT_EQ(query.quantidadeLinhas(), 4);
    EXPECT_DOUBLE_EQ(query.campoDouble("VOLUME"), 0);
    EXPECT_EQ(query.campoTexto("VOLUME"), "");
    query.ordenarPor("PESOBRUTO");
    QStringList ordem;
    for (query.primeiro(); !query.fim(); query.proximo())
        ordem << query.campoTexto("CODPROD");
    EXPECT_EQ(ordem, (QStringList{"2", "4", "3", "1"})); // stable among equal weights
    EXPECT_THROW(query.campo("NAO_EXISTE"), ErroBD);

    query.fechar();
    EXPECT_TRUE(query.fim());
    EXPECT_EQ(query.quantidadeLinhas(), 0);
    query.fechar(); // closing a closed query does nothing
}

TEST(Query, ResultadoVazioEstaNoFimDeInicio) {
    BancoTeste banco;
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT * FROM PCPRODUT");
    query.abrir();
    EXPECT_TRUE(query.aberta());
    EXPECT_TRUE(query.fim());
    EXPECT_EQ(query.quantidadeLinhas(), 0);
}

TEST(Transacao, DesfeitaNaoDeixaNada) {
    BancoTeste banco;
    BDWinthor->iniciarTransacao();
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO PCUSUARI VALUES (:C, 'X')");
    insere.paramDouble("C", 1);
    insere.executar();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 1);
    BDWinthor->desfazer();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 0);

    BDWinthor->iniciarTransacao();
    insere.executar();
    BDWinthor->confirmar();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 1);
}

TEST(Transacao, SegundoProgramaNaoObtemATravaDeEscrita) {
    SO_NO_SQLITE("a trava do arquivo inteiro é do SQLite; no servidor as linhas são travadas");
    BancoTeste banco;
    TConexao outra(QStringLiteral("outra"));
    outra.definirParametros(banco.nomeBanco(), {}, {});
    outra.conectar();
    BDWinthor->iniciarTransacao();
    // The second program waits the busy timeout, then fails cleanly instead of interleaving.
    TQuery espera(nullptr, &outra);
    espera.definirSQL("PRAGMA busy_timeout = 50");
    espera.abrir();
    EXPECT_THROW(outra.iniciarTransacao(), ErroBD);
    EXPECT_FALSE(outra.emTransacao());
    BDWinthor->desfazer();
    outra.iniciarTransacao();
    outra.desfazer();
}

TEST(Conexao, ArquivoInexistenteFalhaSemCriarArquivo) {
    const QString caminho = QDir::tempPath() + "/nao-existe-liberapedidos.db";
    TConexao conexao(QStringLiteral("teste"));
    conexao.definirParametros("sqlite:" + caminho, "u", "segredo");
    EXPECT_THROW(conexao.conectar(), ErroBD);
    EXPECT_FALSE(conexao.conectado());
    EXPECT_FALSE(QFileInfo::exists(caminho));
    EXPECT_EQ(conexao.parametros(), (QStringList{"DriverID=Ora", "Database=sqlite:" + caminho,
                                                 "User_Name=u", "Password=segredo"}));
}

// A name that looks like a URI is a file name like any other: the file itself is opened and
// nothing beside it is created.
TEST(Conexao, CaminhoNuncaLidoComoUri) {
    SO_NO_SQLITE("caminho de arquivo do SQLite");
    BancoTeste banco("INSERT INTO PCUSUARI VALUES (1, 'ANA');");
    QTemporaryDir pasta;
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    ASSERT_TRUE(QFile::copy(banco.caminho(), "file:x.db"));
    TConexao conexao(QStringLiteral("uri"));
    conexao.definirParametros("sqlite:file:x.db", {}, {});
    conexao.conectar();
    TQuery nome(nullptr, &conexao);
    nome.definirSQL("SELECT NOME FROM PCUSUARI");
    nome.abrir();
    EXPECT_EQ(nome.campoTexto("NOME"), "ANA");
    EXPECT_FALSE(QFileInfo::exists("x.db"));

    conexao.definirParametros("sqlite:file:y.db?mode=rwc", {}, {});
    EXPECT_THROW(conexao.conectar(), ErroBD);
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"file:x.db"});
    QDir::setCurrent(anterior);
}

TEST(Conexao, MensagemDoBancoSemOPrefixoDoDriver) {
    const struct {
        QSqlError erro;
        QString esperado;
    } casos[] = {
        {QSqlError("Unable to fetch row", "database is locked"), "database is locked"},
        {QSqlError("Unable to execute statement", "ORA-00942: table or view does not exist"),
         "ORA-00942: table or view does not exist"},
        {QSqlError("could not connect", ""), "could not connect"},
        {QSqlError(), "erro desconhecido do banco de dados"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(mensagemErroBD(caso.erro), caso.esperado);
}

TEST(Conexao, OracleSemDriverFalhaComMensagem) {
    TConexao conexao(QStringLiteral("teste"));
    conexao.definirParametros("WINT", "u", "segredo");
    try {
        conexao.conectar();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_FALSE(erro.mensagem().contains("segredo"));
    }
}

TEST(Conexao, SenhaNoTextoDoServidorNuncaAparece) {
    EXPECT_EQ(TConexao::semSenha("pgsql:host=db password=segredo dbname=erp"),
              "pgsql:host=db password=*** dbname=erp");
    EXPECT_EQ(TConexao::semSenha("pgsql:host=db PASSWORD = 'se gredo'"),
              "pgsql:host=db password=***");
    EXPECT_EQ(TConexao::semSenha("sqlite:/tmp/a.db"), "sqlite:/tmp/a.db");
}

TEST(DataSource, SegueAQueryEAOrdenacao) {
    BancoTeste banco(
        "INSERT INTO PCUSUARI VALUES (2, 'BIA'); INSERT INTO PCUSUARI VALUES (1, 'ANA');");
    TQuery query(nullptr, BDWinthor);
    query.definirRotulo("NOME", "RCA");
    TDataSource fonte(nullptr, &query);
    QAbstractItemModelTester tester(&fonte);
    query.definirSQL("SELECT CODUSUR, NOME FROM PCUSUARI");
    query.abrir();
    EXPECT_EQ(fonte.rowCount(), 2);
    EXPECT_EQ(fonte.headerData(1, Qt::Horizontal).toString(), "RCA");
    query.ordenarPor("CODUSUR");
    EXPECT_EQ(fonte.data(fonte.index(0, 1)).toString(), "ANA");
    query.fechar();
    EXPECT_EQ(fonte.rowCount(), 0);
}
