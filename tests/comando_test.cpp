// Statements on SQLite's own interface: values in and out in the forms the rest of the program
// reads, the database's own error texts, no lock kept after a run, and no statement left open
// when the connection closes, whichever of the query and the connection goes first.

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "support/BancoTeste.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const tresUsuarios = "INSERT INTO PCUSUARI VALUES (1, 'ANA');"
                                 "INSERT INTO PCUSUARI VALUES (2, 'BIA');"
                                 "INSERT INTO PCUSUARI VALUES (3, 'CAIO');";

// A second program on the same file, waiting only briefly for a lock.
std::unique_ptr<TConexao> segundoPrograma(const BancoTeste& banco) {
    auto conexao = std::make_unique<TConexao>(QStringLiteral("segundo"));
    conexao->definirParametros(banco.nomeBanco(), {}, {});
    conexao->conectar();
    TQuery espera(nullptr, conexao.get());
    espera.definirSQL("PRAGMA busy_timeout = 50");
    espera.abrir();
    return conexao;
}

QString mensagemDe(TQuery& query) {
    try {
        query.executar();
    } catch (const ErroBD& erro) {
        return erro.mensagem();
    }
    return QStringLiteral("(sem erro)");
}

} // namespace

TEST(ComandoSqlite, ValoresVoltamNaFormaQueOProgramaLe) {
    BancoTeste banco;
    const QDateTime momento(QDate(2026, 3, 10), QTime(14, 5, 9));
    const QByteArray bytes("\x00\x01\xff", 3);
    const struct {
        const char* caso;
        QVariant valor;
        const char* tipoNoBanco;
        QVariant esperado;
    } casos[] = {
        {"real", 2.5, "real", 2.5},
        {"real inteiro continua real", 3.0, "real", 3.0},
        {"inteiro", 7, "integer", qlonglong(7)},
        {"inteiro grande", qlonglong(9007199254740993), "integer", qlonglong(9007199254740993)},
        {"lógico", true, "integer", qlonglong(1)},
        {"texto acentuado", QStringLiteral("Ação São João"), "text",
         QStringLiteral("Ação São João")},
        {"texto vazio é nulo", QStringLiteral(""), "null", QVariant()},
        {"nulo", QVariant(), "null", QVariant()},
        {"data e hora", momento, "text", momento},
        {"data inválida é nula", QDateTime(), "null", QVariant()},
        {"bytes", bytes, "blob", bytes},
    };
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT :V AS VALOR, typeof(:V) AS TIPO");
    for (const auto& caso : casos) {
        query.paramValor("V", caso.valor);
        query.abrir();
        ASSERT_EQ(query.quantidadeLinhas(), 1) << caso.caso;
        EXPECT_EQ(query.campoTexto("TIPO"), caso.tipoNoBanco) << caso.caso;
        const QVariant lido = query.campo("VALOR");
        if (caso.esperado.isNull()) {
            EXPECT_TRUE(lido.isNull()) << caso.caso;
        } else {
            EXPECT_EQ(lido.typeId(), caso.esperado.typeId()) << caso.caso;
            EXPECT_EQ(lido, caso.esperado) << caso.caso;
        }
    }
}

TEST(ComandoSqlite, NomesDeColunasEmMaiusculasSemAspas) {
    BancoTeste banco(tresUsuarios);
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT CODUSUR, NOME AS \"Nome Completo\", COUNT(*) FROM PCUSUARI");
    query.abrir();
    EXPECT_EQ(query.colunas(), (QStringList{"CODUSUR", "NOME COMPLETO", "COUNT(*)"}));
}

TEST(ComandoSqlite, LinhasAfetadasContamSoAsDoComando) {
    BancoTeste banco(tresUsuarios);
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("UPDATE PCUSUARI SET NOME = NOME || '.' WHERE CODUSUR >= :C");
    query.paramDouble("C", 2);
    query.executar();
    EXPECT_EQ(query.linhasAfetadas(), 2);
    query.paramDouble("C", 4);
    query.executar();
    EXPECT_EQ(query.linhasAfetadas(), 0);
}

TEST(ComandoSqlite, ErrosTrazemOTextoDoBanco) {
    BancoTeste banco(tresUsuarios);
    const struct {
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"INSERT INTO PCUSUARI VALUES (1, 'REPETIDO')",
         "Registro duplicado (chave única): PCUSUARI.CODUSUR"},
        {"INSERT INTO PCUSUARI VALUES (NULL, 'SEM CÓDIGO')",
         "Campo obrigatório sem valor: PCUSUARI.CODUSUR"},
        {"SELECT NAO_EXISTE FROM PCUSUARI", "coluna inexistente: NAO_EXISTE"},
        {"SELECT 1; SELECT 2", "mais de um comando"},
        {"SELECT ? FROM PCUSUARI",
         "Número de valores (0) diferente do número de parâmetros do comando (1)"},
        {"-- nada", "vazio"},
    };
    for (const auto& caso : casos) {
        TQuery query(nullptr, BDWinthor);
        query.definirSQL(caso.sql);
        EXPECT_TRUE(mensagemDe(query).contains(caso.mensagem))
            << caso.sql << " -> " << mensagemDe(query).toStdString();
    }
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 3);
}

TEST(ComandoSqlite, BancoTravadoPorOutroProgramaFalhaEDepoisFunciona) {
    BancoTeste banco;
    auto outro = segundoPrograma(banco);
    TQuery espera(nullptr, BDWinthor);
    espera.definirSQL("PRAGMA busy_timeout = 50");
    espera.abrir();
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO PCUSUARI VALUES (:C, 'ANA')");
    insere.paramDouble("C", 1);

    outro->iniciarTransacao();
    EXPECT_EQ(mensagemDe(insere).toStdString(), "Banco de dados em uso por outro programa");
    outro->desfazer();
    EXPECT_EQ(mensagemDe(insere).toStdString(), "(sem erro)");
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 1);
}

// A statement that yields rows but is only executed, or that fails halfway through its rows,
// is reset at once: its read lock would block this program's COMMIT and another's writes.
TEST(ComandoSqlite, ExecucaoNaoGuardaTravaDeLeitura) {
    BancoTeste banco(tresUsuarios);
    TQuery leitura(nullptr, BDWinthor);
    leitura.definirSQL("SELECT NOME FROM PCUSUARI ORDER BY CODUSUR");
    TQuery quebra(nullptr, BDWinthor);
    quebra.definirSQL("SELECT TO_NUMBER(CASE WHEN CODUSUR = 1 THEN '1' ELSE NOME END) "
                      "FROM PCUSUARI ORDER BY CODUSUR");

    BDWinthor->iniciarTransacao();
    leitura.executar();
    EXPECT_THROW(quebra.abrir(), ErroBD);
    EXPECT_NO_THROW(BDWinthor->confirmar());

    leitura.executar();
    EXPECT_THROW(quebra.abrir(), ErroBD);
    EXPECT_FALSE(quebra.aberta());
    EXPECT_EQ(quebra.quantidadeLinhas(), 0);
    auto outro = segundoPrograma(banco);
    outro->iniciarTransacao();
    TQuery apaga(nullptr, outro.get());
    apaga.definirSQL("DELETE FROM PCUSUARI WHERE CODUSUR > 1");
    apaga.executar();
    EXPECT_NO_THROW(outro->confirmar());

    quebra.abrir(); // the same statement runs again once the data allows it
    EXPECT_EQ(quebra.quantidadeLinhas(), 1);
}

TEST(ComandoSqlite, ReconexaoPreparaOComandoDeNovo) {
    BancoTeste banco(tresUsuarios);
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT NOME FROM PCUSUARI WHERE CODUSUR = :C");
    query.paramDouble("C", 2);
    query.abrir();

    BDWinthor->desconectar();
    // The last handle on a file in WAL mode removes the log as it closes: a statement still
    // open would keep the handle, and the log, alive.
    EXPECT_FALSE(QFile::exists(banco.caminho() + "-wal"));
    EXPECT_THROW(query.abrir(), ErroBD);

    BDWinthor->conectar();
    query.abrir();
    EXPECT_EQ(query.campoTexto("NOME"), "BIA");
}

// At the program's end the shared connection may go before the data module's queries.
TEST(ComandoSqlite, ConexaoQueTerminaAntesDaQueryFechaOBanco) {
    BancoTeste banco(tresUsuarios);
    auto conexao = std::make_unique<TConexao>(QStringLiteral("curta"));
    conexao->definirParametros(banco.nomeBanco(), {}, {});
    conexao->conectar();
    auto query = std::make_unique<TQuery>(nullptr, conexao.get());
    query->definirSQL("SELECT COUNT(*) FROM PCUSUARI");
    query->abrir();
    TQuery outra(nullptr, conexao.get());
    outra.definirSQL("SELECT 1");
    outra.abrir();

    query.reset(); // a query that goes first leaves the connection's list
    BDWinthor->desconectar();
    conexao->desconectar();
    EXPECT_FALSE(QFile::exists(banco.caminho() + "-wal"));
    conexao->conectar();
    outra.abrir();
    conexao.reset(); // the query outlives its connection and must not touch it again
}
