#include "db/ComandoPg.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Esquema.h"
#include "db/Odbc.h"
#include "db/Query.h"
#include "support/BancoTeste.h"
#include "support/ImpressaoQt.h"
#include "support/PastaTemporaria.h"
#include "support/ScriptPostgres.h"
#include "ui/DataSource.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

QString primeiroValor(const QString& sql) {
    TQuery query(nullptr, BDWinthor);
    query.definirSQL(sql);
    query.abrir();
    return query.campoTexto(query.colunas().value(0));
}

} // namespace

// SYSDATE is the clock cut to the second, as Oracle's, never rounded up: at 23:59:59.6 it is
// still 23:59:59 of that day, and TRUNC of it that day. On PostgreSQL the program's SYSDATE is
// the compatibility script's, not orafce's, which rounds.
TEST(DialetoOracle, SysdateCortadoNoSegundo) {
    if (!BackendTeste::postgres())
        GTEST_SKIP() << "no SQLite o SYSDATE registrado lê só os campos inteiros da hora";
    BancoTeste banco;
    const QString instante =
        QStringLiteral("sysdate_em(CAST('2026-03-10 23:59:59.6' AS TIMESTAMP WITH TIME ZONE))");
    EXPECT_EQ(primeiroValor(QStringLiteral("SELECT TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS') || ' ' || "
                                           "TO_CHAR(TRUNC(%1), 'YYYY-MM-DD')")
                                .arg(instante)),
              "2026-03-10 23:59:59 2026-03-10");
    EXPECT_EQ(primeiroValor(QStringLiteral("SELECT CASE WHEN SYSDATE = "
                                           "sysdate_em(statement_timestamp()) THEN 'S' END")),
              "S");
    EXPECT_EQ(primeiroValor(QStringLiteral("SELECT CASE WHEN sysdate_em(NULL) IS NULL "
                                           "THEN 'S' END")),
              "S");
}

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

// ROUND of the decimal value, half away from zero, also where a double has few digits left
// below the point (a stock of 14 whole digits rounded to the quantities' 6 decimals).
TEST(DialetoOracle, RoundExatoComoODecimal) {
    BancoTeste banco;
    const struct {
        const char* expressao;
        const char* esperado;
    } casos[] = {
        {"ROUND(99999999999000.0 + 10, 6) = 99999999999010", "1"},
        {"ROUND(99999999999009.5 + 0.25, 3) = 99999999999009.75", "1"},
        {"ROUND(5.0625, 3) = 5.063", "1"},
        {"ROUND(-5.0625, 3) = -5.063", "1"},
        {"ROUND(2.0004, 3) = 2", "1"},
        {"ROUND(0.1 + 0.2, 6) = 0.3", "1"},
        {"ROUND(0.3 * 1.5005, 4) = 0.4502", "1"}, // 0.45014999999999994 as a double
        {"ROUND(9.9996, 3) = 10", "1"},
        {"ROUND(0.0004, 3) = 0", "1"},
        {"ROUND(123456.1234565, 6) = 123456.123457", "1"},
        {"ROUND(7, 2) = 7", "1"},
        {"ROUND(NULL, 3) IS NULL", "1"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(banco.linhas(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END")
                                   .arg(QLatin1String(caso.expressao))),
                  QStringList{caso.esperado})
            << caso.expressao;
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
        EXPECT_TRUE(erro.mensagem().contains("COLUNA_QUE_NAO_EXISTE", Qt::CaseInsensitive))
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

// A long result shares its repeated texts; a null stays null and an empty text empty, though a
// set of texts takes the two for one.
TEST(Query, ResultadoLongoCompartilhaTextosSemConfundirNuloEVazio) {
    BancoTeste banco;
    TQuery query(nullptr, BDWinthor);
    query.definirSQL(
        "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 900)"
        " SELECT I, CASE WHEN I % 3 = 0 THEN NULL WHEN I % 3 = 1 THEN 'CLIENTE'"
        " ELSE '' END AS TEXTO FROM N ORDER BY I");
    query.abrir();
    ASSERT_EQ(query.quantidadeLinhas(), 900);
    const int texto = query.indiceColuna("TEXTO");
    for (int linha = 0; linha < 900; ++linha) {
        const QVariant valor = query.valor(linha, texto);
        switch ((linha + 1) % 3) {
        case 0:
            EXPECT_TRUE(valor.isNull()) << linha;
            break;
        case 1:
            EXPECT_EQ(valor.toString(), "CLIENTE") << linha;
            break;
        default:
            EXPECT_FALSE(valor.isNull()) << linha;
            EXPECT_EQ(valor.toString(), "") << linha;
        }
    }
    const QString primeiro = query.valor(600, texto).toString();
    EXPECT_TRUE(primeiro.isSharedWith(query.valor(897, texto).toString()));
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

// A file still in rollback mode is switched to WAL by the first run. A run that starts while
// another program writes the file waits for it, as for any lock, instead of being refused at
// once (SQLite refuses the switch without waiting when a writer holds the file).
TEST(Transacao, SegundoProgramaEsperaParaPassarOArquivoAWal) {
    SO_NO_SQLITE("o modo do arquivo é do SQLite");
    BancoTeste banco(QStringLiteral("PRAGMA journal_mode = DELETE;\n"));
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open(banco.caminho().toUtf8().constData(), &outro), SQLITE_OK);
    sqlite3_busy_timeout(outro, 10000);
    ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE; UPDATE PCUSUARI SET NOME = NOME;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::unique_ptr<QThread> soltar(QThread::create([outro] {
        QThread::msleep(300);
        sqlite3_exec(outro, "COMMIT", nullptr, nullptr, nullptr);
    }));
    soltar->start();
    EXPECT_NO_THROW(BDWinthor->iniciarTransacao());
    soltar->wait();
    sqlite3_close(outro);
    EXPECT_TRUE(BDWinthor->emTransacao());
    EXPECT_EQ(banco.valor("PRAGMA journal_mode").toString(), "wal");
    BDWinthor->desfazer();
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
    PastaTemporaria pasta;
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

// Every form a database name can carry a password in: libpq's key (quoted, with spaces or
// escaped quotes, or bare), libpq's URI, ODBC's PWD (braced or up to ';'), Oracle's user/password@.
TEST(Conexao, SenhaNoTextoDoServidorNuncaAparece) {
    const struct {
        const char* banco;
        const char* mostrado;
    } casos[] = {
        {"pgsql:host=db password=segredo dbname=erp", "pgsql:host=db password=*** dbname=erp"},
        {"pgsql:host=db PASSWORD = 'se gredo'", "pgsql:host=db password=***"},
        {"pgsql:password=\"se gredo\" host=db", "pgsql:password=*** host=db"},
        {"pgsql:password='se \\' gredo' host=db", "pgsql:password=*** host=db"},
        {"pgsql:host=db password='segredo sem fim", "pgsql:host=db password=***"},
        {"pgsql:host=db password=parte1 parte2 dbname=erp",
         "pgsql:host=db password=*** dbname=erp"},
        {"pgsql:postgresql://erp:segredo@db/erp", "pgsql:postgresql://erp:***@db/erp"},
        {"odbc:DSN=ERP;UID=erp;PWD=se gredo;", "odbc:DSN=ERP;UID=erp;PWD=***;"},
        {"odbc:DSN=ERP;Pwd={se;gredo};UID=erp", "odbc:DSN=ERP;Pwd=***;UID=erp"},
        {"ORCL erp/segredo@servidor", "ORCL erp/***@servidor"},
        {"erp/\"se gredo\"@servidor:1521/ORCL", "erp/***@servidor:1521/ORCL"},
        {"servidor:1521/ORCL", "servidor:1521/ORCL"},
        {"sqlite:/dados/a@b/erp.db", "sqlite:/dados/a@b/erp.db"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TConexao::semSenha(QString::fromUtf8(caso.banco)), caso.mostrado) << caso.banco;
}

// What a driver says of a connection text it cannot read never shows the password: neither the
// one given nor whatever the text carries in a password's place, whole or in pieces.
TEST(Conexao, SenhaNaoApareceNoTextoDoDriver) {
    const struct {
        const char* banco;
        const char* senha;
        QStringList segredos;
    } casos[] = {
        {"pgsql:host=db.invalid password=parte1 parte2 dbname=erp", "", {"parte1", "parte2"}},
        {"pgsql:postgresql://erp:segredo9@db.invalid/erp", "", {"segredo9"}},
        {"pgsql:postgresql://erp@db.invalid:porta/erp", "senha-do-menu", {"senha-do-menu"}},
        {"pgsql:host=db.invalid port=abc", "senha-do-menu", {"senha-do-menu"}},
        {"odbc:Driver={Nenhum};PWD={se gredo}", "", {"se gredo", "gredo"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.banco);
        TConexao conexao(QStringLiteral("teste"));
        conexao.definirParametros(QString::fromUtf8(caso.banco), "erp", caso.senha);
        try {
            conexao.conectar();
            ADD_FAILURE() << "esperava ErroBD";
        } catch (const ErroBD& erro) {
            for (const QString& segredo : caso.segredos)
                EXPECT_FALSE(erro.mensagem().contains(segredo)) << erro.mensagem().toStdString();
        }
    }
}

// A name that fails to open is echoed in the message, masked.
TEST(Conexao, SenhaDoNomeDoBancoNaoApareceNaFalha) {
    for (const char* banco : {"ORCL erp/segredo@servidor", "odbc:DSN=NAOEXISTE;PWD=segredo"}) {
        TConexao conexao(QStringLiteral("teste"));
        conexao.definirParametros(QString::fromUtf8(banco), "u", "outra");
        try {
            conexao.conectar();
            ADD_FAILURE() << banco;
        } catch (const ErroBD& erro) {
            EXPECT_FALSE(erro.mensagem().contains("segredo")) << erro.mensagem().toStdString();
            EXPECT_FALSE(erro.mensagem().contains("outra")) << erro.mensagem().toStdString();
        }
    }
}

namespace {

QByteArray conteudo(const QString& caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// A database of the shipped schema whose last writes, `script`, are still only in its -wal, as
// a crash leaves it: the connection that wrote them closes without the checkpoint.
void bancoComWal(const QString& caminho, const QString& script) {
    CriarBancoSqlite(caminho);
    sqlite3* banco = nullptr;
    ASSERT_EQ(sqlite3_open(caminho.toUtf8().constData(), &banco), SQLITE_OK);
    sqlite3_db_config(banco, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const QByteArray texto = (QStringLiteral("PRAGMA journal_mode = WAL;") + script).toUtf8();
    EXPECT_EQ(sqlite3_exec(banco, texto.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(banco);
    ASSERT_GT(QFileInfo(caminho + "-wal").size(), 32);
}

// Many rows, enough to take pages of their own.
QString linhas(const QString& insercao) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 400) %1;")
        .arg(insercao);
}

// What opening `caminho` threw; fails the test when it opened.
ErroBD recusa(const QString& caminho) {
    TConexao conexao(QStringLiteral("teste"));
    conexao.definirParametros("sqlite:" + caminho, {}, {});
    try {
        conexao.conectar();
    } catch (const ErroBD& erro) {
        EXPECT_FALSE(conexao.conectado());
        return erro;
    }
    ADD_FAILURE() << "esperava ErroBD";
    return ErroBD(QString());
}

} // namespace

// A -wal beside the file that is not the file's own (a copied set of files, a restored backup)
// would be replayed into it: the two are checked together before anything is written, and a
// failing pair is refused with the file, and the -wal, left as they were.
TEST(Conexao, WalDeOutroBancoERecusadoSemGravarNada) {
    SO_NO_SQLITE("o -wal do arquivo do SQLite");
    PastaTemporaria pasta;
    const QString nosso = pasta.filePath("erp.db");
    CriarBancoSqlite(nosso);
    Esquema::executarScriptSqlite(
        nosso, linhas("INSERT INTO PCUSUARI SELECT i, printf('RCA %0100d', i) FROM n"));
    const QString outro = pasta.filePath("outro.db");
    bancoComWal(outro, linhas("INSERT INTO PCCLIENT (CODCLI, CLIENTE) SELECT i, "
                              "printf('CLIENTE %0100d', i) FROM n"));
    ASSERT_TRUE(QFile::copy(outro + "-wal", nosso + "-wal"));
    const QByteArray banco = conteudo(nosso), wal = conteudo(nosso + "-wal");

    const ErroBD erro = recusa(nosso);
    EXPECT_TRUE(erro.configuracao());
    EXPECT_TRUE(erro.mensagem().contains("danificado")) << erro.mensagem().toStdString();
    EXPECT_TRUE(erro.mensagem().contains("cópia de segurança"));
    EXPECT_EQ(conteudo(nosso), banco);
    EXPECT_EQ(conteudo(nosso + "-wal"), wal);
}

// A crash's own -wal is legitimate: replayed, checked, and checkpointed into the file on close.
TEST(Conexao, WalDeUmaQuedaEAplicado) {
    SO_NO_SQLITE("o -wal do arquivo do SQLite");
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath("erp.db");
    bancoComWal(caminho, linhas("INSERT INTO PCUSUARI SELECT i, 'RCA' FROM n"));
    {
        TConexao conexao(QStringLiteral("teste"));
        conexao.definirParametros("sqlite:" + caminho, {}, {});
        conexao.conectar();
        TQuery contagem(nullptr, &conexao);
        contagem.definirSQL("SELECT count(*) FROM PCUSUARI");
        contagem.abrir();
        EXPECT_EQ(contagem.campoDouble(contagem.colunas().value(0)), 400);
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"erp.db"});
}

// Only a database of the ERP's is opened; anything else is a configuration error, and SQLite
// is not let to turn it into a database of its own.
TEST(Conexao, ArquivoQueNaoEBancoDoErpERecusadoSemGravar) {
    SO_NO_SQLITE("arquivos do SQLite");
    PastaTemporaria pasta;
    const QString vazio = pasta.filePath("vazio.db");
    const QString texto = pasta.filePath("texto.db");
    const QString alheio = pasta.filePath("alheio.db");
    QFile(vazio).open(QIODevice::WriteOnly);
    {
        QFile arquivo(texto);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(QByteArray("Relatório de vendas, não um banco de dados.\n").repeated(200));
    }
    Esquema::executarScriptSqlite(alheio, "CREATE TABLE NOTAS (N INTEGER);");
    for (const QString& caminho : {vazio, texto, alheio}) {
        SCOPED_TRACE(caminho.toStdString());
        const QByteArray antes = conteudo(caminho);
        const ErroBD erro = recusa(caminho);
        EXPECT_TRUE(erro.configuracao());
        EXPECT_TRUE(erro.mensagem().contains("não é um banco de dados do ERP"))
            << erro.mensagem().toStdString();
        EXPECT_EQ(conteudo(caminho), antes);
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files),
              (QStringList{"alheio.db", "texto.db", "vazio.db"}));
}

namespace {

struct MensagemEsperada {
    const char* codigo;
    const char* texto;
    const char* explicacao; // the Portuguese lead-in, or null when the text stands alone
    TAlcanceErro alcance;
    // What follows the lead-in where the database's English is put in Portuguese ("" when the
    // lead-in says it all); null when the text follows as it came.
    const char* resto = nullptr;
};

void conferirMensagem(const ErroBD& erro, const MensagemEsperada& caso) {
    SCOPED_TRACE(std::string(caso.codigo) + " " + caso.texto);
    const QString texto = QString::fromUtf8(caso.resto ? caso.resto : caso.texto);
    const QString explicacao = QString::fromUtf8(caso.explicacao);
    EXPECT_EQ(erro.mensagem(), !caso.explicacao  ? texto
                               : texto.isEmpty() ? explicacao
                                                 : explicacao + ": " + texto);
    EXPECT_EQ(erro.alcance(), caso.alcance);
}

using A = TAlcanceErro;

} // namespace

// Every error the operator can meet, in Portuguese first, SQLite's own text after it.
TEST(ErroBD, MensagensDoSqlite) {
    const struct {
        int codigo;
        MensagemEsperada esperada;
    } casos[] = {
        {SQLITE_BUSY,
         {"", "database is locked", "Banco de dados em uso por outro programa", A::Trava, ""}},
        {SQLITE_LOCKED_SHAREDCACHE,
         {"", "database table is locked", "Banco de dados em uso por outro programa", A::Trava,
          ""}},
        {SQLITE_FULL, {"", "database or disk is full", "Disco cheio", A::Sessao, ""}},
        {SQLITE_IOERR_WRITE,
         {"", "disk I/O error", "Erro de leitura ou gravação no disco", A::Sessao, ""}},
        {SQLITE_READONLY,
         {"", "attempt to write a readonly database", "Banco de dados somente leitura", A::Sessao,
          ""}},
        {SQLITE_NOTADB,
         {"", "file is not a database",
          "O arquivo não é um banco de dados ou está danificado; confira o caminho ou restaure a "
          "cópia de segurança",
          A::Sessao, ""}},
        {SQLITE_CANTOPEN,
         {"", "unable to open database file", "Não foi possível abrir o arquivo do banco de dados",
          A::Sessao, ""}},
        {SQLITE_PERM,
         {"", "access permission denied", "Permissão negada no banco de dados", A::Sessao, ""}},
        {SQLITE_CONSTRAINT_PRIMARYKEY,
         {"", "UNIQUE constraint failed: PCUSUARI.CODUSUR", "Registro duplicado (chave única)",
          A::Comando, "PCUSUARI.CODUSUR"}},
        {SQLITE_CONSTRAINT_NOTNULL,
         {"", "NOT NULL constraint failed: PCPEDI.QT", "Campo obrigatório sem valor", A::Comando,
          "PCPEDI.QT"}},
        {SQLITE_CONSTRAINT_TRIGGER, {"", "estoque bloqueado pelo inventário", nullptr, A::Comando}},
        {SQLITE_TOOBIG,
         {"", "string or blob too big", "Valor grande demais para o banco de dados", A::Comando,
          ""}},
        {SQLITE_ERROR,
         {"", "no such table: PCPEDC", "Erro do banco de dados", A::Comando,
          "tabela inexistente: PCPEDC"}},
    };
    for (const auto& caso : casos)
        conferirMensagem(erroDoCodigoSqlite(caso.codigo, QString::fromUtf8(caso.esperada.texto)),
                         caso.esperada);
}

// PostgreSQL by SQLSTATE, and by libpq's words where a connection was refused or broken
// without one.
TEST(ErroBD, MensagensDoPostgres) {
    const MensagemEsperada casos[] = {
        {"55P03", "canceling statement due to lock timeout", "Registro em uso por outra sessão",
         A::Trava, "o tempo de espera pela trava se esgotou"},
        {"40P01", "deadlock detected", "Conflito de travas com outra sessão", A::Trava, ""},
        {"53100", "could not extend file: No space left on device",
         "Disco cheio no servidor do banco de dados", A::Sessao,
         "não foi possível aumentar um arquivo: sem espaço no disco"},
        {"25006", "cannot execute UPDATE in a read-only transaction",
         "Banco de dados somente leitura", A::Sessao,
         "UPDATE recusado numa transação somente leitura"},
        {"42501", "permission denied for table pcpedc", "Permissão negada no banco de dados",
         A::Sessao, "sem permissão em pcpedc"},
        {"22003", "numeric field overflow", "Valor numérico maior do que a coluna comporta",
         A::Comando, ""},
        {"23505", "duplicate key value violates unique constraint \"pcpedc_pkey\"",
         "Registro duplicado (chave única)", A::Comando, "a chave única \"pcpedc_pkey\" já existe"},
        {"57P01", "terminating connection due to administrator command",
         "Conexão com o banco de dados perdida", A::Transacao,
         "conexão encerrada pelo administrador do servidor"},
        {"08006", "server closed the connection unexpectedly",
         "Conexão com o banco de dados perdida", A::Transacao,
         "o servidor fechou a conexão inesperadamente"},
        {"", "no connection to the server", "Conexão com o banco de dados perdida", A::Transacao,
         "sem conexão com o servidor"},
        {"",
         "connection to server at \"db\" (10.0.0.1), port 5432 failed: FATAL:  password "
         "authentication failed for user \"erp\"",
         "Usuário ou senha do banco de dados inválidos", A::Sessao,
         "a conexão com o servidor \"db\", porta 5432, falhou: a senha do usuário \"erp\" não "
         "confere"},
        {"",
         "connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  database "
         "\"erp\" does not exist",
         "Banco de dados não encontrado no servidor", A::Sessao,
         "a conexão pelo soquete \"/tmp/.s.PGSQL.5432\" falhou: o banco \"erp\" não existe"},
        {"", "connection to server at \"db\" (10.0.0.1), port 5432 failed: Connection refused",
         "Não foi possível conectar ao servidor do banco de dados", A::Transacao,
         "a conexão com o servidor \"db\", porta 5432, falhou: conexão recusada"},
        {"P0001", "pedido bloqueado pelo financeiro", nullptr, A::Comando},
        {"57014", "canceling statement due to statement timeout",
         "Comando cancelado pelo banco de dados (tempo esgotado)", A::Comando,
         "o tempo limite do comando se esgotou"},
        {"42703", "column \"qtx\" does not exist", "Erro do banco de dados", A::Comando,
         "a coluna \"qtx\" não existe"},
    };
    for (const auto& caso : casos)
        conferirMensagem(
            erroDoServidor(QString::fromLatin1(caso.codigo), QString::fromUtf8(caso.texto)), caso);
}

// Oracle by ORA- number, as Qt's driver gives it (the number alone) or only inside the text
// (ODBC).
TEST(ErroBD, MensagensDoOracle) {
    const MensagemEsperada casos[] = {
        {"54", "ORA-00054: resource busy and acquire with NOWAIT specified",
         "Registro em uso por outra sessão", A::Trava},
        {"ORA-30006", "ORA-30006: resource busy; acquire with WAIT timeout expired",
         "Registro em uso por outra sessão", A::Trava},
        {"1653", "ORA-01653: unable to extend table ERP.PCPEDI by 128 in tablespace USERS",
         "Disco cheio no servidor do banco de dados", A::Sessao},
        {"16000", "ORA-16000: database or pluggable database open for read-only access",
         "Banco de dados somente leitura", A::Sessao},
        {"1017", "ORA-01017: invalid username/password; logon denied",
         "Usuário ou senha do banco de dados inválidos", A::Sessao},
        {"12154", "ORA-12154: TNS:could not resolve the connect identifier specified",
         "Banco de dados não encontrado no servidor", A::Sessao},
        {"3113", "ORA-03113: end-of-file on communication channel",
         "Conexão com o banco de dados perdida", A::Transacao},
        {"1031", "ORA-01031: insufficient privileges", "Permissão negada no banco de dados",
         A::Sessao},
        {"1438", "ORA-01438: value larger than specified precision allowed for this column",
         "Valor numérico maior do que a coluna comporta", A::Comando},
        {"1", "ORA-00001: unique constraint (ERP.PK_PCPEDC) violated",
         "Registro duplicado (chave única)", A::Comando},
        {"", "[Oracle][ODBC][Ora]ORA-01017: invalid username/password; logon denied",
         "Usuário ou senha do banco de dados inválidos", A::Sessao},
        {"20001", "ORA-20001: pedido bloqueado pelo financeiro", nullptr, A::Comando},
        {"", "[Oracle][ODBC][Ora]ORA-20002: pedido bloqueado", nullptr, A::Comando},
        {"904", "ORA-00904: \"QTX\": invalid identifier", "Erro do banco de dados", A::Comando},
    };
    for (const auto& caso : casos)
        conferirMensagem(
            erroDoServidor(QString::fromLatin1(caso.codigo), QString::fromUtf8(caso.texto)), caso);
}

// Through ODBC, by the SQLSTATE of the diagnostic record or the ORA- number in the text, never by
// the driver's native number (1 for every error of PostgreSQL's driver); the drivers' own
// framing is left out of the message.
TEST(ErroBD, MensagensPeloOdbc) {
    const struct {
        const char* estado;
        const char* textoDoDriver;
        MensagemEsperada esperada;
    } casos[] = {
        {"23505",
         "ERROR: duplicate key value violates unique constraint \"pcusuari_pkey\";\nError while "
         "executing the query",
         {"23505", "duplicate key value violates unique constraint \"pcusuari_pkey\"",
          "Registro duplicado (chave única)", A::Comando,
          "a chave única \"pcusuari_pkey\" já existe"}},
        {"42601",
         "ERROR: syntax error at or near \"SESSION\";\nError while executing the query",
         {"42601", "syntax error at or near \"SESSION\"", "Erro do banco de dados", A::Comando}},
        {"55P03",
         "ERROR: canceling statement due to lock timeout;\nError while executing the query",
         {"55P03", "canceling statement due to lock timeout", "Registro em uso por outra sessão",
          A::Trava, "o tempo de espera pela trava se esgotou"}},
        {"P0001",
         "ERROR: estoque travado;\nError while executing the query",
         {"P0001", "estoque travado", nullptr, A::Comando}},
        {"57P01",
         "FATAL: terminating connection due to administrator command;\nThe connection has been "
         "lost",
         {"57P01",
          "terminating connection due to administrator command; The connection has been lost",
          "Conexão com o banco de dados perdida", A::Transacao,
          "conexão encerrada pelo administrador do servidor"}},
        {"01004",
         "ERROR: value truncated;\nError while executing the query",
         {"01004", "value truncated", "Erro do banco de dados", A::Comando}},
        {"23000",
         "[Oracle][ODBC][Ora]ORA-00001: unique constraint (ERP.PK_PCPEDC) violated\n",
         {"ORA-00001", "ORA-00001: unique constraint (ERP.PK_PCPEDC) violated",
          "Registro duplicado (chave única)", A::Comando}},
        {"HY000",
         "[Oracle][ODBC][Ora]ORA-00054: resource busy and acquire with NOWAIT specified",
         {"ORA-00054", "ORA-00054: resource busy and acquire with NOWAIT specified",
          "Registro em uso por outra sessão", A::Trava}},
        {"HY000",
         "[Oracle][ODBC][Ora]ORA-20001: pedido bloqueado pelo financeiro\nORA-06512: at "
         "\"ERP.TRG_PCPEDC\", line 4",
         {"ORA-20001",
          "ORA-20001: pedido bloqueado pelo financeiro ORA-06512: at \"ERP.TRG_PCPEDC\", line 4",
          nullptr, A::Comando}},
        {"08S01",
         "[Oracle][ODBC]Communication link failure.",
         {"08S01", "Communication link failure.", "Conexão com o banco de dados perdida",
          A::Transacao}},
        {"HYT00",
         "[Oracle][ODBC]Timeout expired.",
         {"HYT00", "Timeout expired.", "Comando cancelado pelo banco de dados (tempo esgotado)",
          A::Comando}},
        {"IM002",
         "[unixODBC][Driver Manager]Data source name not found and no default driver specified",
         {"IM002", "Data source name not found and no default driver specified",
          "Fonte de dados ODBC não encontrada", A::Sessao}},
    };
    for (const auto& caso : casos) {
        const QSqlError erroQt(QStringLiteral("QODBC: Unable to execute statement"),
                               QString::fromUtf8(caso.textoDoDriver), QSqlError::StatementError,
                               QStringLiteral("1"));
        const ErroBD erro = erroDoOdbc(erroQt, QString::fromLatin1(caso.estado));
        conferirMensagem(erro, caso.esperada);
        EXPECT_EQ(erro.codigo(), QString::fromLatin1(caso.esperada.codigo));
    }
}

// A driver that lost its server may report nothing at all: that is said, not "unknown".
TEST(ErroBD, DriverSemTextoNemCodigoEConexaoPerdida) {
    const ErroBD erro = erroDoDriver(QSqlError());
    EXPECT_TRUE(erro.mensagem().startsWith("Conexão com o banco de dados perdida"))
        << erro.mensagem().toStdString();
    EXPECT_EQ(erro.alcance(), TAlcanceErro::Transacao);
}

// The screens' connection opens a server session lost on the way again for its next statement:
// the statement that met the loss tells it, the next one runs on a new session.
TEST(Conexao, SessaoPerdidaDasTelasEReabertaNoComandoSeguinte) {
    SO_NO_POSTGRES("sessão de um servidor");
    BancoTeste banco;
    BDWinthor->reabrirQuandoPerdida(true);
    const QString pid = banco.valor("SELECT pg_backend_pid()").toString();
    banco.executar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    TQuery leitura(nullptr, BDWinthor);
    leitura.definirSQL("SELECT COUNT(*) FROM PCUSUARI");
    try {
        leitura.abrir();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.mensagem().startsWith("Conexão com o banco de dados perdida"))
            << erro.mensagem().toStdString();
    }
    leitura.fechar();
    EXPECT_NO_THROW(leitura.abrir());
    EXPECT_NE(banco.valor("SELECT pg_backend_pid()").toString(), pid);
}

// A database name that can never work is a configuration error that says what is accepted; an
// Oracle connect name with a port is not mistaken for a prefix.
TEST(Conexao, NomeDoBancoVazioOuDeTipoDesconhecido) {
    const struct {
        const char* banco;
        const char* trecho; // null: not refused as a name (Oracle's driver is missing here)
    } casos[] = {
        {"", "Nenhum banco de dados foi informado"},
        {"  ", "Nenhum banco de dados foi informado"},
        {"mysql:erp", "Tipo de banco de dados desconhecido: \"mysql:\""},
        {"sqlite3:/dados/erp.db", "Tipo de banco de dados desconhecido: \"sqlite3:\""},
        {"servidor:1521/ORCL", nullptr},
        {"WINT", nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.banco);
        TConexao conexao(QStringLiteral("teste"));
        conexao.definirParametros(QString::fromUtf8(caso.banco), "u", "segredo");
        try {
            conexao.conectar();
            ADD_FAILURE() << "esperava ErroBD";
        } catch (const ErroBD& erro) {
            EXPECT_TRUE(erro.configuracao());
            if (!caso.trecho) {
                EXPECT_TRUE(erro.mensagem().contains("Oracle Instant Client"))
                    << erro.mensagem().toStdString();
                continue;
            }
            EXPECT_TRUE(erro.mensagem().contains(QString::fromUtf8(caso.trecho)))
                << erro.mensagem().toStdString();
            for (const char* tipo : {"sqlite:", "pgsql:", "odbc:", "Oracle"})
                EXPECT_TRUE(erro.mensagem().contains(QLatin1String(tipo))) << tipo;
        }
    }
}

// Without Qt's Oracle driver, an Oracle connect name goes through Oracle's ODBC driver: the
// administrator's choice, else the first installed one Oracle's installer named.
TEST(OdbcOracle, DriverEscolhidoETextoDeConexao) {
    const QStringList maquina{"PostgreSQL Unicode", "Oracle in OraClient19Home1",
                              "Oracle in instantclient_21_13"};
    const struct {
        QStringList instalados;
        const char* configurado;
        const char* driver;
    } casos[] = {
        {maquina, "", "Oracle in OraClient19Home1"},
        {maquina, " Oracle in instantclient_21_13 ", "Oracle in instantclient_21_13"},
        {{"oracle in XE"}, "", "oracle in XE"},
        {{"PostgreSQL Unicode", "Oracle ODBC bridge"}, "", ""},
        {{}, "", ""},
        {{}, "Oracle in instantclient_21_13", "Oracle in instantclient_21_13"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Odbc::driverOracle(caso.instalados, QString::fromUtf8(caso.configurado)),
                  QString::fromUtf8(caso.driver))
            << caso.instalados.join(',').toStdString();

    EXPECT_EQ(Odbc::textoConexaoOracle("Oracle in XE", "WINT", "erp", "segredo"),
              "DRIVER={Oracle in XE};DBQ=WINT;UID=erp;PWD=segredo");
    // A connect name or password that would end the value or open braces travels in braces.
    EXPECT_EQ(Odbc::textoConexaoOracle("Oracle in XE", "db:1521/ORCL", "erp", "se;g}r=edo"),
              "DRIVER={Oracle in XE};DBQ=db:1521/ORCL;UID=erp;PWD={se;g}}r=edo}");
    EXPECT_EQ(Odbc::textoConexaoOracle("Oracle in XE", "(DESCRIPTION=(ADDRESS=(HOST=db)))", "", ""),
              "DRIVER={Oracle in XE};DBQ={(DESCRIPTION=(ADDRESS=(HOST=db)))}");
    EXPECT_EQ(TConexao::semSenha("odbc:DSN=erp;PWD={se;g}}r=edo};UID=x"),
              "odbc:DSN=erp;PWD=***;UID=x");
}

// Behind "odbc:" only Oracle and PostgreSQL are spoken: another server (SQLite's ODBC driver
// here) is refused as it connects, nothing sent to it.
TEST(Conexao, ServidorOdbcQueNaoEOracleNemPostgresERecusado) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "o driver ODBC do SQLite é o da máquina Linux";
#endif
    PastaTemporaria pasta;
    const QString arquivo = pasta.filePath("outro.db");
    Esquema::executarScriptSqlite(arquivo, "CREATE TABLE T (C INTEGER);");
    TConexao conexao(QStringLiteral("teste"));
    conexao.definirParametros("odbc:Driver={SQLite3};Database=" + arquivo, "u", "segredo");
    try {
        conexao.conectar();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.configuracao());
        EXPECT_TRUE(erro.mensagem().contains("não é Oracle nem PostgreSQL"))
            << erro.mensagem().toStdString();
        EXPECT_FALSE(erro.mensagem().contains("segredo"));
    }
    EXPECT_FALSE(conexao.conectado());
}

// A connection text the driver cannot read can never work: a configuration error, not a lost
// connection to try again.
TEST(Conexao, TextoDeConexaoIlegivelEErroDeConfiguracao) {
    for (const char* banco : {"pgsql:host=db port=abc", "pgsql:host=db solto", "pgsql:opcao=1"}) {
        SCOPED_TRACE(banco);
        TConexao conexao(QStringLiteral("teste"));
        conexao.definirParametros(QString::fromUtf8(banco), "erp", "segredo");
        try {
            conexao.conectar();
            ADD_FAILURE() << "esperava ErroBD";
        } catch (const ErroBD& erro) {
            EXPECT_TRUE(erro.configuracao()) << erro.mensagem().toStdString();
        }
    }
}

// A server database that does not exist, refused by the real server: said in Portuguese.
TEST(Conexao, BancoInexistenteNoServidorEmPortugues) {
    if (!BackendTeste::postgres())
        GTEST_SKIP() << "só num servidor PostgreSQL";
    TConexao conexao(QStringLiteral("teste"));
    conexao.definirParametros(
        "pgsql:" + qEnvironmentVariable("LP_TESTE_PG") + " dbname=nao_existe_lp", {}, {});
    try {
        conexao.conectar();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.mensagem().startsWith("Banco de dados não encontrado no servidor: "))
            << erro.mensagem().toStdString();
    }
}

// A server database without orafce cannot run the release's statements: a person must prepare
// it, which the message says.
TEST(Conexao, BancoSemOrafceEErroDeConfiguracaoComOQueFazer) {
    SO_NO_POSTGRES("a extensão orafce é do PostgreSQL");
    TConexao conexao(QStringLiteral("teste"));
    conexao.definirParametros(BackendTeste::odbc()
                                  ? ScriptPostgres::conexaoOdbc(QStringLiteral("postgres"))
                                  : "pgsql:" + ScriptPostgres::conexao(QStringLiteral("postgres")),
                              {}, {});
    try {
        conexao.conectar();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.configuracao());
        EXPECT_TRUE(erro.mensagem().contains("não tem a extensão orafce"));
        EXPECT_TRUE(erro.mensagem().contains("db/postgresql")) << erro.mensagem().toStdString();
    }
    EXPECT_FALSE(conexao.conectado());
}

TEST(DataSource, MostraATabelaComTitulosEEsvazia) {
    BancoTeste banco(
        "INSERT INTO PCUSUARI VALUES (2, 'BIA'); INSERT INTO PCUSUARI VALUES (1, 'ANA');");
    TQuery query(nullptr, BDWinthor);
    TDataSource fonte;
    fonte.definirTitulo("NOME", "RCA");
    QAbstractItemModelTester tester(&fonte);
    query.definirSQL("SELECT CODUSUR, NOME FROM PCUSUARI ORDER BY CODUSUR");
    query.abrir();
    fonte.definirTabela(query.tabela());
    EXPECT_EQ(fonte.rowCount(), 2);
    EXPECT_EQ(fonte.headerData(1, Qt::Horizontal).toString(), "RCA");
    EXPECT_EQ(fonte.data(fonte.index(0, 1)).toString(), "ANA");
    fonte.fechar();
    EXPECT_EQ(fonte.rowCount(), 0);
    EXPECT_FALSE(fonte.aberta());
}

// Numbers go to PostgreSQL as the text Qt wrote them in (shortest round-trip digits, positional)
// and numerics come back as the double Qt read them as; the program writes and reads them its own
// faster way, and the texts and doubles must not change.
TEST(ComandoPg, NumerosEscritosELidosComoOQtFazia) {
    std::mt19937_64 sorteio(20261214);
    std::vector<double> numeros{0.0,
                                -0.0,
                                1.0,
                                -7.0,
                                0.1,
                                2.5,
                                -0.125,
                                1e15,
                                1e22,
                                1e23,
                                123456789012345678.0,
                                9007199254740993.0,
                                1e-7,
                                5e-324,
                                1.7976931348623157e308,
                                35.0075,
                                0.30000000000000004};
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, double(int(sorteio() % 40) - 20));
        const double valor = double(sorteio() % 100000000) / 1000.0 * magnitude;
        numeros.push_back(sorteio() % 2 ? valor : -valor);
        numeros.push_back(std::bit_cast<double>(sorteio() & 0x7fefffffffffffffULL));
    }
    constexpr unsigned numeric = 1700;
    for (const double numero : numeros) {
        const QByteArray doQt = QByteArray::number(numero, 'f', QLocale::FloatingPointShortest);
        ASSERT_EQ(ComandoPg::textoNumero(numero), doQt) << numero;
        // As the server writes a numeric: the digits, then zeros up to its scale.
        for (const QByteArray& texto :
             {doQt, doQt.contains('.') ? doQt + "000000" : doQt + ".000"}) {
            const QVariant lido = ComandoPg::valorDoServidor(numeric, texto.constData(), false);
            ASSERT_EQ(std::bit_cast<quint64>(lido.toDouble()),
                      std::bit_cast<quint64>(texto.toDouble()))
                << texto.toStdString();
        }
    }
}
