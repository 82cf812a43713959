// Statements sent ahead of their answers (PostgreSQL's pipeline; elsewhere they wait): they run
// in the order sent and the next read sees them; an error of one comes later, marked with what
// it was sent under, the rest of its segment is dropped and the session goes on once the
// savepoint is undone; a lost session is reported as such; and values go and come back as Qt's
// own driver sent and read them.

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/PipelinePg.h"
#include "db/Query.h"
#include "support/BancoTeste.h"
#include "support/ScriptPostgres.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QString ponto = QStringLiteral("PEDIDO");

// How many times the program has waited for the server; 0 where nothing is sent ahead.
qint64 esperas() {
    const PipelinePg* pipeline = BDWinthor->pipelinePg();
    return pipeline ? pipeline->esperas() : 0;
}

std::unique_ptr<TQuery> insercao() {
    auto insere = std::make_unique<TQuery>(nullptr, BDWinthor);
    insere->definirSQL("INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (:C, :N)");
    return insere;
}

void inserir(TQuery& insere, double codigo, const QString& nome = QStringLiteral("X")) {
    insere.paramDouble("C", codigo);
    insere.paramTexto("N", nome);
    insere.enviar();
}

// What the engine sends for one order: its savepoint, its writes, the savepoint released.
void pedido(qint64 etiqueta, TQuery& insere, std::initializer_list<double> codigos) {
    BDWinthor->definirEtiqueta(etiqueta);
    BDWinthor->criarPontoSalvamento(ponto);
    for (const double codigo : codigos)
        inserir(insere, codigo);
    BDWinthor->liberarPontoSalvamento(ponto);
}

} // namespace

TEST(EnvioAdiantado, ComandosRodamNaOrdemEALeituraSeguinteOsVe) {
    BancoTeste banco;
    auto insere = insercao();
    TQuery marca(nullptr, BDWinthor);
    marca.definirSQL("UPDATE PCUSUARI SET NOME = NOME || '+' WHERE CODUSUR <= :C");
    TQuery leitura(nullptr, BDWinthor);
    leitura.definirSQL("SELECT CODUSUR, NOME FROM PCUSUARI ORDER BY CODUSUR");

    BDWinthor->iniciarTransacao();
    const qint64 antes = esperas();
    inserir(*insere, 1, "A");
    marca.paramDouble("C", 99);
    marca.enviar(); // after the first row and before the next ones: only the first is marked
    insere->enviarLote({"C", "N"}, {{2, 3}, {QString("B"), QString("C")}}, 2);
    TColunaLote muitos;
    for (int codigo = 100; codigo < 3100; ++codigo)
        muitos.emplace_back(codigo);
    insere->paramTexto("N", "M");
    insere->enviarLote({"C"}, {muitos}, int(muitos.size()));
    leitura.solicitar();
    leitura.abrir();
    ASSERT_EQ(leitura.quantidadeLinhas(), 3003);
    EXPECT_EQ(leitura.campoTexto("NOME"), "A+");
    leitura.proximo();
    EXPECT_EQ(leitura.campoTexto("NOME"), "B");
    if (BDWinthor->pipelinePg()) {
        // A few thousand statements travel in a handful of waits, not one each.
        EXPECT_LE(esperas() - antes, 4);
    }
    BDWinthor->sincronizar();
    BDWinthor->confirmar();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 3003);
}

// The engine's pattern for one order: savepoint, reads sent ahead, the first read collected,
// the order's writes sent, savepoint released. The reads of the next order bring the answers of
// the writes of this one: one wait per order.
TEST(EnvioAdiantado, UmaEsperaPorPedido) {
    BancoTeste banco;
    auto insere = insercao();
    TQuery confere(nullptr, BDWinthor);
    confere.definirSQL("SELECT COUNT(*) AS N FROM PCUSUARI WHERE CODUSUR < :C");
    TQuery maior(nullptr, BDWinthor);
    maior.definirSQL("SELECT MAX(CODUSUR) AS M FROM PCUSUARI");

    BDWinthor->iniciarTransacao();
    const qint64 antes = esperas();
    for (int i = 1; i <= 20; ++i) {
        BDWinthor->definirEtiqueta(i);
        BDWinthor->criarPontoSalvamento(ponto);
        confere.paramDouble("C", i);
        confere.solicitar();
        maior.solicitar();
        confere.abrir();
        maior.abrir();
        ASSERT_EQ(confere.campoDouble("N"), i - 1) << i;
        ASSERT_EQ(maior.campoDouble("M"), i - 1) << i;
        inserir(*insere, i);
        BDWinthor->liberarPontoSalvamento(ponto);
    }
    BDWinthor->sincronizar();
    if (BDWinthor->pipelinePg()) {
        EXPECT_EQ(esperas() - antes, 21);
    }
    BDWinthor->confirmar();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 20);
}

// A read sent ahead answers for the values it was sent with; run with others, it runs again.
TEST(EnvioAdiantado, LeituraSolicitadaComOutrosValoresRodaDeNovo) {
    BancoTeste banco(
        "INSERT INTO PCUSUARI VALUES (1, 'ANA'); INSERT INTO PCUSUARI VALUES (2, 'BIA');");
    TQuery nome(nullptr, BDWinthor);
    nome.definirSQL("SELECT NOME FROM PCUSUARI WHERE CODUSUR = :C");
    BDWinthor->iniciarTransacao();
    nome.paramDouble("C", 1);
    nome.solicitar();
    nome.paramDouble("C", 2);
    nome.abrir();
    EXPECT_EQ(nome.campoTexto("NOME"), "BIA");
    nome.solicitar(); // the same values: the answer sent ahead is the one read
    nome.abrir();
    EXPECT_EQ(nome.campoTexto("NOME"), "BIA");
    BDWinthor->confirmar();
}

// Order 2's second write fails (a trigger); on a server that sends ahead the error comes only
// with order 3's read, and the writes after it (order 2's third, order 3's savepoint) never run.
// Undoing to the savepoint, which is order 2's, brings the session back; order 3 then goes on.
TEST(EnvioAdiantado, ErroDeComandoEnviadoChegaDepoisComSuaEtiqueta) {
    BancoTeste banco(BackendTeste::gatilhoFalha("BEFORE INSERT ON PCUSUARI", "usuário recusado",
                                                "NEW.CODUSUR = 21"));
    auto insere = insercao();
    TQuery leitura(nullptr, BDWinthor);
    leitura.definirSQL("SELECT COUNT(*) AS N FROM PCUSUARI");
    TQuery maiores(nullptr, BDWinthor);
    maiores.definirSQL("SELECT COUNT(*) AS N FROM PCUSUARI WHERE CODUSUR >= :C");
    maiores.paramDouble("C", 20);

    BDWinthor->iniciarTransacao();
    std::optional<ErroBD> erro;
    bool naLeitura = false;
    try {
        pedido(1, *insere, {10});
        pedido(2, *insere, {20, 21, 22});
        BDWinthor->definirEtiqueta(3);
        BDWinthor->criarPontoSalvamento(ponto);
        leitura.solicitar();
        maiores.solicitar();
        naLeitura = true;
        leitura.abrir();
    } catch (const ErroBD& e) {
        erro = e;
    }
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(erro->etiqueta(), 2);
    EXPECT_EQ(erro->alcance(), TAlcanceErro::Comando);
    EXPECT_TRUE(erro->mensagem().contains("usuário recusado")) << erro->mensagem().toStdString();
    EXPECT_EQ(naLeitura, BDWinthor->pipelinePg() != nullptr);
    EXPECT_FALSE(leitura.aberta());

    BDWinthor->desfazerAtePonto(ponto);
    BDWinthor->liberarPontoSalvamento(ponto);
    leitura.solicitar();
    leitura.abrir();
    EXPECT_EQ(leitura.campoDouble("N"), 1);
    maiores.abrir(); // its answer was skipped with the segment: it runs now
    EXPECT_EQ(maiores.campoDouble("N"), 0);
    pedido(3, *insere, {30});
    BDWinthor->sincronizar();
    BDWinthor->confirmar();
    EXPECT_EQ(banco.linhas("SELECT CODUSUR FROM PCUSUARI ORDER BY 1"), (QStringList{"10", "30"}));
}

// The first error of a segment is the one reported, with its own mark, whatever fails after it.
TEST(EnvioAdiantado, PrimeiroErroDoTrechoEhOInformado) {
    BancoTeste banco("INSERT INTO PCUSUARI VALUES (1, 'ANA');");
    auto insere = insercao();
    TQuery quebra(nullptr, BDWinthor);
    quebra.definirSQL("SELECT TO_NUMBER(NOME) AS N FROM PCUSUARI");
    BDWinthor->iniciarTransacao();
    try {
        BDWinthor->definirEtiqueta(7);
        BDWinthor->criarPontoSalvamento(ponto);
        inserir(*insere, 1); // repeated key
        BDWinthor->definirEtiqueta(8);
        inserir(*insere, 1);
        quebra.solicitar();
        quebra.abrir();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_EQ(erro.etiqueta(), 7);
        EXPECT_EQ(erro.alcance(), TAlcanceErro::Comando);
        EXPECT_FALSE(erro.codigo().isEmpty());
    }
    BDWinthor->desfazerAtePonto(ponto);
    BDWinthor->confirmar();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 1);
}

// A transaction the server has given up is never reported as committed.
TEST(EnvioAdiantado, TransacaoComErroNaoEhConfirmada) {
    SO_NO_POSTGRES("no SQLite a transação continua depois de um comando recusado");
    BancoTeste banco("INSERT INTO PCUSUARI VALUES (1, 'ANA');");
    auto insere = insercao();
    BDWinthor->iniciarTransacao();
    inserir(*insere, 2);
    // Through ODBC the refusal comes at once, without statements sent ahead.
    EXPECT_THROW(
        {
            inserir(*insere, 1);
            BDWinthor->sincronizar();
        },
        ErroBD);
    try {
        BDWinthor->confirmar();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_EQ(erro.alcance(), TAlcanceErro::Transacao);
    }
    BDWinthor->desfazer();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 1);
}

TEST(EnvioAdiantado, SessaoPerdidaEhInformadaComoTal) {
    SO_NO_POSTGRES("sessão de um servidor");
    BancoTeste banco;
    auto insere = insercao();
    const QString pid = banco.valor("SELECT pg_backend_pid()").toString();
    BDWinthor->iniciarTransacao();
    inserir(*insere, 1);
    banco.executar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    TQuery leitura(nullptr, BDWinthor);
    leitura.definirSQL("SELECT COUNT(*) FROM PCUSUARI");
    try {
        leitura.abrir();
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_EQ(erro.alcance(), TAlcanceErro::Transacao) << erro.mensagem().toStdString();
        EXPECT_TRUE(erro.mensagem().startsWith("Conexão com o banco de dados perdida"))
            << erro.mensagem().toStdString();
    }
    // Nothing more goes to the lost session: every call fails at once, the same way.
    try {
        BDWinthor->sincronizar();
        inserir(*insere, 2);
        FAIL() << "esperava ErroBD";
    } catch (const ErroBD& erro) {
        EXPECT_EQ(erro.alcance(), TAlcanceErro::Transacao);
    }
    EXPECT_NO_THROW(BDWinthor->desfazer());
    EXPECT_FALSE(BDWinthor->conectado());

    BDWinthor->conectar();
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCUSUARI").toInt(), 0);
}

// The same statements through Qt's own driver on a session of its own, set up as the program
// sets its own: every value read back has the same type and value.
TEST(EnvioAdiantado, ValoresComoNoDriverDoQt) {
    SO_NO_PGSQL("compara com o driver do Qt para PostgreSQL");
    BancoTeste banco("INSERT INTO PCCLIENT VALUES (1, 'Ação', '2026-05-06 23:30:00');");
    const QString nomeQt = QStringLiteral("driverQt");
    {
        QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeQt);
        qt.setConnectOptions(banco.nomeBanco().mid(QStringLiteral("pgsql:").size()));
        ASSERT_TRUE(qt.open()) << qt.lastError().text().toStdString();
        const QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        for (const QString& ajuste :
             {QStringLiteral("SET search_path = public, oracle, pg_catalog"),
              QStringLiteral("SET datestyle = ISO"),
              QStringLiteral("SELECT set_config('TimeZone', '%1', false), "
                             "set_config('orafce.timezone', '%1', false)")
                  .arg(zona)})
            ASSERT_TRUE(QSqlQuery(qt).exec(ajuste));

        const QDateTime momento(QDate(2026, 3, 10), QTime(14, 5, 9));
        const struct {
            const char* sql;
            QVariant valor;
        } casos[] = {
            {"SELECT CODCLI, CLIENTE, DTBLOQ, TRUNC(DTBLOQ) AS DIA FROM PCCLIENT", {}},
            {"SELECT CAST(5 AS BIGINT) AS A, CAST(-5 AS BIGINT) AS B, CAST(2 AS INTEGER) AS C", {}},
            {"SELECT CAST(2.5 AS FLOAT8) AS A, CAST(7 AS NUMERIC(10)) AS B, "
             "CAST('NaN' AS NUMERIC) AS C",
             {}},
            {"SELECT true AS A, CURRENT_DATE AS B, TIME '10:11:12' AS C, NULL AS D", {}},
            {"SELECT CAST(NULL AS NUMERIC) AS A, CAST(NULL AS TIMESTAMP) AS B", {}},
            {"SELECT TIMESTAMPTZ '2026-05-06 23:30:00+00' AS A, CAST('\\x00ff' AS BYTEA) AS B", {}},
            {"SELECT :V AS V", 2.5},
            {"SELECT :V AS V", 0.1 + 0.2},
            {"SELECT :V AS V", 1e20},
            {"SELECT :V AS V", 3.0},
            {"SELECT :V AS V", qlonglong(9007199254740993)},
            {"SELECT :V AS V", QStringLiteral("São João d'El-Rei")},
            {"SELECT :V AS V", QString()},
            {"SELECT :V AS V", momento},
            {"SELECT :V AS V", QDate(2026, 3, 10)},
            {"SELECT 0.5 + :V AS V", 0.1 + 0.2},
            {"SELECT 1 AS V FROM PCCLIENT WHERE TRUNC(DTBLOQ) = :V", QDate(2026, 5, 6)},
            {"SELECT 1 + :V AS V", 12.0},
        };
        for (const auto& caso : casos) {
            TQuery nossa(nullptr, BDWinthor);
            nossa.definirSQL(QString::fromUtf8(caso.sql));
            QSqlQuery dele(qt);
            ASSERT_TRUE(dele.prepare(QString::fromUtf8(caso.sql).replace(":V", "?")))
                << caso.sql << dele.lastError().text().toStdString();
            if (caso.valor.isValid()) {
                nossa.paramValor("V", caso.valor);
                dele.addBindValue(TConexao::valorParaBanco(caso.valor));
            }
            nossa.abrir();
            ASSERT_TRUE(dele.exec()) << caso.sql << dele.lastError().text().toStdString();
            ASSERT_TRUE(dele.next()) << caso.sql;
            ASSERT_EQ(nossa.quantidadeLinhas(), 1) << caso.sql;
            for (int i = 0; i < nossa.colunas().size(); ++i) {
                const QVariant a = nossa.valor(0, i), b = dele.value(i);
                EXPECT_EQ(a.typeId(), b.typeId()) << caso.sql << " coluna " << i;
                EXPECT_EQ(a.isNull(), b.isNull()) << caso.sql << " coluna " << i;
                if (a.typeId() == QMetaType::Double && std::isnan(a.toDouble()))
                    EXPECT_TRUE(std::isnan(b.toDouble())) << caso.sql;
                else
                    EXPECT_EQ(a, b)
                        << caso.sql << " coluna " << i << ": " << TQuery::comoTexto(a).toStdString()
                        << " / " << TQuery::comoTexto(b).toStdString();
            }
        }
    }
    QSqlDatabase::removeDatabase(nomeQt);
}
