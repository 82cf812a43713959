// The demo database writer, run as the program it is.

#include "support/LeituraSqlite.h"
#include "support/PastaTemporaria.h"
#include "support/ProcessoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Execucao {
    int codigoSaida = -1;
    QString saida;
    QString erros;
};

// Runs the demo program from the build's binary folder with the given arguments and waits up to
// two minutes for it to end. It returns -1 instead of the exit code when the process did not exit
// normally, so a crash never looks like success or like the usage error 2. Both output streams are
// read as UTF-8 once the wait is over.
Execucao executarDemo(const QStringList& argumentos) {
    QProcess processo;
    iniciarProcesso(processo, QStringLiteral(LP_BIN_DIR "/liberapedidos-demo"), argumentos);
    processo.waitForFinished(120000);
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

// Returns an empty array when the file cannot be opened. A missing file therefore compares equal
// to an empty one, which is why the seed test first asserts that its first file is not empty.
QByteArray conteudo(const QString& caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// A read connection of its own on a written file.
class Leitura : public LeituraSqlite {
public:
    using LeituraSqlite::LeituraSqlite;
    // Turns a query that throws into a non-fatal test failure that carries the message, then
    // returns an invalid QVariant. The test keeps running. In the consistency cases that expect
    // zero, a broken query is still reported through this failure rather than passing silently on
    // the empty result.
    QVariant valor(const QString& sql) const {
        try {
            return LeituraSqlite::valor(sql);
        } catch (const std::exception& erro) {
            ADD_FAILURE() << erro.what();
            return {};
        }
    }
    // An invalid QVariant converts to 0, so a failed query counts as zero rows, after valor has
    // already reported it.
    qint64 contar(const QString& sql) const { return valor(sql).toLongLong(); }
};

// Items of pending orders with both availabilities: the release's and the search's, which
// also takes out the pending quantity.
const char* const itensPendentes = R"SQL(
    CREATE TEMP VIEW ITENS AS
    SELECT I.NUMPED, I.CODPROD, I.QT, I.PVENDA, E.CODPROD AS LINHA, E.QTESTGER,
           E.QTESTGER - IFNULL(E.QTRESERV, 0) - IFNULL(E.QTBLOQUEADA, 0) AS DISP,
           E.QTESTGER - IFNULL(E.QTRESERV, 0) - IFNULL(E.QTBLOQUEADA, 0)
               - IFNULL(E.QTPENDENTE, 0) AS DISPBUSCA
    FROM PCPEDI I
    JOIN PCPEDC C ON C.NUMPED = I.NUMPED AND C.POSICAO = 'B'
    LEFT JOIN PCEST E ON E.CODFILIAL = C.CODFILIAL AND E.CODPROD = I.CODPROD
    WHERE I.POSICAO = 'B'
      AND EXISTS (SELECT 1 FROM KZINTEGRACAOORVALIBERAPEDIDO K
                  WHERE K.NUMPED = C.NUMPED AND K.DTLIBERAWINTHOR IS NULL)
)SQL";

// Writes one demo database per suite and shares it across the fixture's tests, because generating
// it is the slow part. Each test opens its own read connection on that file.
class BancoDemo : public ::testing::Test {
protected:
    // The folder is heap-allocated and held in a static, so the file stays in place between tests
    // until TearDownTestSuite. The window checks in DadosSaoConsistentes are written for the
    // --hoje and --dias values passed here. Changing either one means editing the date literals in
    // those queries.
    static void SetUpTestSuite() {
        pasta_ = new PastaTemporaria;
        caminho_ = pasta_->filePath(QStringLiteral("demo.db"));
        execucao_ = executarDemo({QStringLiteral("--pedidos"), QStringLiteral("40"),
                                  QStringLiteral("--semente"), QStringLiteral("7"),
                                  QStringLiteral("--hoje"), QStringLiteral("2025-03-14"),
                                  QStringLiteral("--dias"), QStringLiteral("3"), caminho_});
    }
    static void TearDownTestSuite() {
        delete pasta_;
        pasta_ = nullptr;
    }

    void SetUp() override {
        // Checked in every test rather than once in the suite setup, so a failed demo run stops
        // each test here, before any query. The failure shows the program's stderr.
        ASSERT_EQ(execucao_.codigoSaida, 0) << execucao_.erros.toStdString();
        // The view in itensPendentes is TEMP, so it lives only on the connection that created it.
        // Each new connection has to create it again on the next line before queries can use
        // ITENS.
        leitura_ = std::make_unique<Leitura>(caminho_);
        leitura_->valor(QString::fromUtf8(itensPendentes));
    }

    // Shorthand for the UTF-8 SQL literals used in the case tables.
    qint64 contar(const char* sql) const { return leitura_->contar(QString::fromUtf8(sql)); }

    static PastaTemporaria* pasta_;
    static QString caminho_;
    static Execucao execucao_;
    std::unique_ptr<Leitura> leitura_;
};

// Static members defined out of class. caminho_ and execucao_ start empty and are filled once by
// SetUpTestSuite.
PastaTemporaria* BancoDemo::pasta_ = nullptr;
QString BancoDemo::caminho_;
Execucao BancoDemo::execucao_;

// One run must leave only the database file in the folder and print a single summary line. That
// line mentions the requested 40 orders, and PCPEDC must hold exactly that many rows.
TEST_F(BancoDemo, GravaOArquivoEResumeNumaLinha) {
    EXPECT_TRUE(QFileInfo(caminho_).size() > 0);
    // Closed cleanly: the file alone, no journal or -wal beside it.
    EXPECT_EQ(QFileInfo(caminho_).dir().entryList(QDir::Files), QStringList{"demo.db"});
    // Trimming removes the final newline, so a one-line summary has no newline left to count.
    EXPECT_EQ(execucao_.saida.trimmed().count(QLatin1Char('\n')), 0)
        << execucao_.saida.toStdString();
    EXPECT_TRUE(execucao_.saida.contains(QStringLiteral("40 pedidos")))
        << execucao_.saida.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PCPEDC"), 40);
}

// Each stock situation must occur at least once among the pending items. The two availabilities
// differ only by QTPENDENTE. For example, QTESTGER 10, QTRESERV 2, QTBLOQUEADA null and QTPENDENTE
// 3 give DISP 8 and DISPBUSCA 5. An item with QT 6 then falls under "falta só pelo pendente". In
// the last case, a line with DISP 10 and two orders of QT 6 each fit alone, but their sum of 12
// exceeds 10.
TEST_F(BancoDemo, CobreCadaSituacaoDeEstoque) {
    const struct {
        const char* situacao;
        const char* sql;
    } casos[] = {
        {"estoque suficiente", "SELECT COUNT(*) FROM ITENS WHERE QT <= DISPBUSCA"},
        {"estoque exato", "SELECT COUNT(*) FROM ITENS WHERE QT = DISP"},
        {"estoque parcial", "SELECT COUNT(*) FROM ITENS WHERE DISP > 0 AND QT > DISP"},
        {"estoque zerado", "SELECT COUNT(*) FROM ITENS WHERE DISP = 0"},
        {"estoque negativo", "SELECT COUNT(*) FROM ITENS WHERE DISP < 0"},
        {"QTESTGER nulo",
         "SELECT COUNT(*) FROM ITENS WHERE LINHA IS NOT NULL AND QTESTGER IS NULL"},
        {"sem linha de estoque", "SELECT COUNT(*) FROM ITENS WHERE LINHA IS NULL"},
        {"falta só pelo pendente",
         "SELECT COUNT(*) FROM ITENS WHERE QT > DISPBUSCA AND QT <= DISP"},
        {"item com preço zero e falta",
         "SELECT COUNT(*) FROM ITENS WHERE PVENDA = 0 AND QT > DISP"},
        {"pedido sem itens", "SELECT COUNT(*) FROM PCPEDC C WHERE C.POSICAO = 'B' AND NOT EXISTS "
                             "(SELECT 1 FROM PCPEDI I WHERE I.NUMPED = C.NUMPED)"},
        {"pedido aprovado duas vezes",
         "SELECT COUNT(*) FROM (SELECT NUMPED FROM KZINTEGRACAOORVALIBERAPEDIDO "
         "WHERE DTLIBERAWINTHOR IS NULL GROUP BY NUMPED HAVING COUNT(DISTINCT DTLIBERAORVA) > 1)"},
        {"pedido sem estoque algum",
         "SELECT COUNT(*) FROM (SELECT NUMPED FROM ITENS GROUP BY NUMPED "
         "HAVING MIN(CASE WHEN QT > DISP THEN 1 ELSE 0 END) = 1)"},
        {"dois pedidos disputando uma linha que só cobre um",
         "SELECT COUNT(*) FROM (SELECT I.CODPROD, MIN(I.DISP) AS DISP FROM ITENS I "
         "JOIN PCPEDC C ON C.NUMPED = I.NUMPED WHERE I.QT <= I.DISP "
         "GROUP BY C.CODFILIAL, I.CODPROD HAVING SUM(I.QT) > MIN(I.DISP))"},
    };
    // The situation name is printed with any count that comes out zero, to show which case the
    // generator missed.
    for (const auto& caso : casos)
        EXPECT_GT(contar(caso.sql), 0) << caso.situacao;
}

// Each query counts violations of one rule, and every count must be zero.
TEST_F(BancoDemo, DadosSaoConsistentes) {
    // The totals query uses a LEFT JOIN with IFNULL, so an order with no items must have NUMITENS
    // and every total at zero. Its tolerances differ per column. "nenhuma aprovação hoje" selects
    // COUNT(*) = 0, which is 1 only when the --hoje day has no approval. Expecting 0 therefore
    // demands at least one approval on that day. The period case accepts times from three days
    // before --hoje up to the end of that day.
    const struct {
        const char* falha;
        const char* sql;
    } casos[] = {
        {"pedido de cliente inexistente", "SELECT COUNT(*) FROM PCPEDC C WHERE NOT EXISTS "
                                          "(SELECT 1 FROM PCCLIENT WHERE CODCLI = C.CODCLI)"},
        {"pedido de RCA inexistente", "SELECT COUNT(*) FROM PCPEDC C WHERE NOT EXISTS "
                                      "(SELECT 1 FROM PCUSUARI WHERE CODUSUR = C.CODUSUR)"},
        {"emitente inexistente",
         "SELECT COUNT(*) FROM PCPEDC C WHERE CODEMITENTE IS NOT NULL AND NOT EXISTS "
         "(SELECT 1 FROM PCEMPR WHERE MATRICULA = C.CODEMITENTE)"},
        {"item de produto inexistente", "SELECT COUNT(*) FROM PCPEDI I WHERE NOT EXISTS "
                                        "(SELECT 1 FROM PCPRODUT WHERE CODPROD = I.CODPROD)"},
        {"aprovação de pedido inexistente",
         "SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO K WHERE NOT EXISTS "
         "(SELECT 1 FROM PCPEDC WHERE NUMPED = K.NUMPED)"},
        {"pedido sem aprovação pendente",
         "SELECT COUNT(*) FROM PCPEDC C WHERE NOT EXISTS (SELECT 1 FROM "
         "KZINTEGRACAOORVALIBERAPEDIDO K WHERE K.NUMPED = C.NUMPED AND K.DTLIBERAWINTHOR IS NULL)"},
        {"pedido ou item não bloqueado",
         "SELECT (SELECT COUNT(*) FROM PCPEDC WHERE POSICAO <> 'B') + "
         "(SELECT COUNT(*) FROM PCPEDI WHERE POSICAO <> 'B')"},
        {"produto repetido num pedido",
         "SELECT COUNT(*) FROM (SELECT NUMPED, CODPROD FROM PCPEDI GROUP BY NUMPED, CODPROD "
         "HAVING COUNT(*) > 1)"},
        {"totais do cabeçalho diferentes dos itens",
         "SELECT COUNT(*) FROM PCPEDC C LEFT JOIN (SELECT I.NUMPED, COUNT(*) AS N, "
         "SUM(I.QT * I.PVENDA) AS VENDA, SUM(I.QT * I.PTABELA) AS TABELA, "
         "SUM(I.QT * I.VLCUSTOREP) AS REP, SUM(I.QT * I.VLCUSTOCONT) AS CONT, "
         "SUM(I.QT * I.VLCUSTOREAL) AS REAL, SUM(I.QT * I.VLCUSTOFIN) AS FIN, "
         "SUM(I.QT * P.PESOBRUTO) AS PESO, SUM(I.QT * P.VOLUME) AS VOLUME "
         "FROM PCPEDI I JOIN PCPRODUT P ON P.CODPROD = I.CODPROD GROUP BY I.NUMPED) S "
         "ON S.NUMPED = C.NUMPED "
         "WHERE C.NUMITENS <> IFNULL(S.N, 0) OR ABS(C.VLTOTAL - IFNULL(S.VENDA, 0)) > 0.005 "
         "OR ABS(C.VLATEND - C.VLTOTAL) > 0.005 OR ABS(C.VLTABELA - IFNULL(S.TABELA, 0)) > 0.005 "
         "OR ABS(C.VLCUSTOREP - IFNULL(S.REP, 0)) > 0.005 "
         "OR ABS(C.VLCUSTOCONT - IFNULL(S.CONT, 0)) > 0.005 "
         "OR ABS(C.VLCUSTOREAL - IFNULL(S.REAL, 0)) > 0.005 "
         "OR ABS(C.VLCUSTOFIN - IFNULL(S.FIN, 0)) > 0.005 "
         "OR ABS(C.TOTPESO - IFNULL(S.PESO, 0)) > 0.0005 "
         "OR ABS(C.TOTVOLUME - IFNULL(S.VOLUME, 0)) > 0.0000005"},
        {"aprovação fora do período de hoje até 3 dias atrás",
         "SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO "
         "WHERE DTLIBERAORVA < '2025-03-11 00:00:00' OR DTLIBERAORVA >= '2025-03-15 00:00:00'"},
        {"nenhuma aprovação hoje", "SELECT COUNT(*) = 0 FROM KZINTEGRACAOORVALIBERAPEDIDO "
                                   "WHERE DTLIBERAORVA LIKE '2025-03-14 %'"},
        {"data fora do formato do banco",
         "SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO "
         "WHERE DTLIBERAORVA NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
         "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"},
    };
    // The failure name is printed with any nonzero count.
    for (const auto& caso : casos)
        EXPECT_EQ(contar(caso.sql), 0) << caso.falha;
}

// Every lookup table the application reads must have rows. The second list then checks that
// particular variants exist, such as inactive staff, blocked clients, CNPJ and CPF numbers in
// their punctuated forms, and a PCNCM description longer than 100 characters.
TEST_F(BancoDemo, CadastrosDeConsultaTemLinhas) {
    const char* const tabelas[] = {
        "PCCLIENT",    "PCPRODUT",       "PCCOB",   "PCFORNEC",    "PCDEPTO",    "PCSECAO",
        "PCCATEGORIA", "PCSUBCATEGORIA", "PCPRACA", "PCDISTRIB",   "PCREGIAO",   "PCROTAEXP",
        "PCVEICUL",    "PCCENTROCUSTO",  "PCSETOR", "PCCONTA",     "PCGRUPO",    "PCBANCO",
        "PCMOEDA",     "BOEQUIPE",       "PCEMPR",  "PCUSUARI",    "PCSUPERV",   "BOTRANSBORDO",
        "PCFILIAL",    "PCTABDEV",       "PCNCM",   "PCBENSGRUPO", "PCPRODCIAP", "PCATIVI"};
    // The table names come from the fixed list above and are inserted straight into the query
    // text.
    for (const char* tabela : tabelas)
        EXPECT_GT(
            leitura_->contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))),
            0)
            << tabela;

    const struct {
        const char* caso;
        const char* sql;
    } casos[] = {
        {"motorista", "SELECT COUNT(*) FROM PCEMPR WHERE TIPO = 'M'"},
        {"comprador", "SELECT COUNT(*) FROM PCEMPR WHERE CODSETOR = 2"},
        {"funcionário inativo", "SELECT COUNT(*) FROM PCEMPR WHERE SITUACAO <> 'A'"},
        {"cliente bloqueado", "SELECT COUNT(*) FROM PCCLIENT WHERE DTBLOQ IS NOT NULL"},
        {"transportadora", "SELECT COUNT(*) FROM PCFORNEC WHERE REVENDA = 'T'"},
        {"CNPJ pontuado",
         "SELECT COUNT(*) FROM PCFORNEC WHERE TIPOPESSOA = 'J' AND CGC GLOB "
         "'[0-9][0-9].[0-9][0-9][0-9].[0-9][0-9][0-9]/[0-9][0-9][0-9][0-9]-[0-9][0-9]'"},
        {"CPF pontuado", "SELECT COUNT(*) FROM PCFORNEC WHERE TIPOPESSOA = 'F' AND CGC GLOB "
                         "'[0-9][0-9][0-9].[0-9][0-9][0-9].[0-9][0-9][0-9]-[0-9][0-9]'"},
        {"motivo de reentrega", "SELECT COUNT(*) FROM PCTABDEV WHERE MOTIVOREENTREGA = 'S'"},
        {"motivo sem indicação", "SELECT COUNT(*) FROM PCTABDEV WHERE MOTIVOREENTREGA IS NULL"},
        {"conta inativa", "SELECT COUNT(*) FROM PCCONTA WHERE TIPO = 'I'"},
        {"filial 01", "SELECT COUNT(*) FROM PCFILIAL WHERE CODIGO = '01'"},
        {"transbordo 001", "SELECT COUNT(*) FROM BOTRANSBORDO WHERE CODBASE = '001'"},
        {"transbordo excluído", "SELECT COUNT(*) FROM BOTRANSBORDO WHERE DTEXCLUSAO IS NOT NULL"},
        {"NCM de descrição longa", "SELECT COUNT(*) FROM PCNCM WHERE LENGTH(DESCRICAO) > 100"},
    };
    for (const auto& caso : casos)
        EXPECT_GT(contar(caso.sql), 0) << caso.caso;
}

// With --rotina 4321, the operator named DEMO gets exactly one PCCONTRO grant for that routine, at
// least one PCCONTROI row, and no grant for 1234. That operator's PCLIB rows for CODTABELA 1 are
// also checked. The subquery sorts them, so the joined list reads 01,02,03 in that order.
TEST(Demo, OperadorDemoTemAcessoARotinaEscolhida) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("rotina.db"));
    const Execucao execucao = executarDemo({QStringLiteral("--pedidos"), QStringLiteral("3"),
                                            QStringLiteral("--rotina=4321"), caminho});
    ASSERT_EQ(execucao.codigoSaida, 0) << execucao.erros.toStdString();

    const Leitura leitura(caminho);
    const QVariant matricula =
        leitura.valor(QStringLiteral("SELECT MATRICULA FROM PCEMPR WHERE NOME_GUERRA = 'DEMO'"));
    // Asserted because the filters below insert this matricula into their SQL.
    ASSERT_TRUE(matricula.isValid());
    const QString filtro =
        QStringLiteral(" WHERE CODUSUARIO = %1 AND CODROTINA = 4321 AND ACESSO = 'S'")
            .arg(matricula.toLongLong());
    EXPECT_EQ(leitura.contar(QStringLiteral("SELECT COUNT(*) FROM PCCONTRO") + filtro), 1);
    EXPECT_GE(leitura.contar(QStringLiteral("SELECT COUNT(*) FROM PCCONTROI") + filtro), 1);
    EXPECT_EQ(
        leitura.contar(QStringLiteral("SELECT COUNT(*) FROM PCCONTRO WHERE CODROTINA = 1234")), 0);
    EXPECT_EQ(leitura
                  .valor(QStringLiteral("SELECT GROUP_CONCAT(CODIGOA, ',') FROM (SELECT CODIGOA "
                                        "FROM PCLIB WHERE CODTABELA = 1 AND CODFUNC = %1 "
                                        "ORDER BY CODIGOA)")
                             .arg(matricula.toLongLong()))
                  .toString(),
              QStringLiteral("01,02,03"));
}

// An existing target file must end the run with exit code 2 and a "já existe" message, leaving its
// bytes unchanged.
TEST(Demo, ArquivoExistenteNaoEhTocado) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("existente.db"));
    {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("dados que não podem se perder");
    }
    // Only a path is given, so the demo runs with its default options.
    const Execucao execucao = executarDemo({caminho});
    EXPECT_EQ(execucao.codigoSaida, 2);
    EXPECT_TRUE(execucao.erros.contains(QStringLiteral("já existe")))
        << execucao.erros.toStdString();
    EXPECT_EQ(conteudo(caminho), QByteArray("dados que não podem se perder"));
}

// Two runs with the same seed and --hoje must write byte-identical files. A different seed must
// change the bytes. --dias is left at its default in every run.
TEST(Demo, MesmaSementeGravaOsMesmosDados) {
    PastaTemporaria pasta;
    const auto gravar = [&pasta](const QString& nome, const QString& semente) {
        const QString caminho = pasta.filePath(nome);
        const Execucao execucao = executarDemo(
            {QStringLiteral("--pedidos"), QStringLiteral("60"), QStringLiteral("--semente"),
             semente, QStringLiteral("--hoje"), QStringLiteral("2025-03-14"), caminho});
        EXPECT_EQ(execucao.codigoSaida, 0) << execucao.erros.toStdString();
        return conteudo(caminho);
    };
    // Asserted non-empty first, since conteudo returns an empty array for a missing file and two
    // missing files would compare equal.
    const QByteArray primeiro = gravar(QStringLiteral("a.db"), QStringLiteral("42"));
    ASSERT_FALSE(primeiro.isEmpty());
    EXPECT_EQ(gravar(QStringLiteral("b.db"), QStringLiteral("42")), primeiro);
    EXPECT_NE(gravar(QStringLiteral("c.db"), QStringLiteral("43")), primeiro);
}

// Over 1000 orders with default options, the three shares are checked against their targets with
// the tolerances below. For example, 600 fully covered and 100 fully lacking orders give 0.60,
// 0.30 and 0.10.
TEST(Demo, MisturaPadraoTemMaioriaCobertaEAlgunsSemEstoque) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("mistura.db"));
    const Execucao execucao =
        executarDemo({QStringLiteral("--pedidos"), QStringLiteral("1000"), caminho});
    ASSERT_EQ(execucao.codigoSaida, 0) << execucao.erros.toStdString();

    const Leitura leitura(caminho);
    // Creates the ITENS view on this connection; the faltas query reads from it.
    leitura.valor(QString::fromUtf8(itensPendentes));
    // Per order, how many items the pending-order search counts as lacking stock.
    const QString faltas = QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT C.NUMPED, COUNT(I.NUMPED) AS ITENS, "
        "SUM(CASE WHEN I.QT > I.DISPBUSCA THEN 1 ELSE 0 END) AS FALTAS FROM PCPEDC C "
        "LEFT JOIN ITENS I ON I.NUMPED = C.NUMPED GROUP BY C.NUMPED) WHERE %1");
    // In the LEFT JOIN, an order with no pending items gets one row whose CASE yields 0. That
    // order has FALTAS 0 and counts as covered.
    const double cobertos = leitura.contar(faltas.arg(QStringLiteral("FALTAS = 0"))) / 1000.0;
    const double semEstoque =
        leitura.contar(faltas.arg(QStringLiteral("FALTAS > 0 AND FALTAS = ITENS"))) / 1000.0;
    // Partial orders are whatever remains: some items lack stock but not all of them.
    const double parciais = 1 - cobertos - semEstoque;
    EXPECT_NEAR(cobertos, 0.60, 0.06);
    EXPECT_NEAR(parciais, 0.30, 0.06);
    EXPECT_NEAR(semEstoque, 0.10, 0.04);
}

TEST(Demo, ArgumentosInvalidosNaoGravamNada) {
    // "@" stands for a path in a fresh folder.
    const QStringList casos[] = {
        {QStringLiteral("--pedidos"), QStringLiteral("muitos"), QStringLiteral("@")},
        {QStringLiteral("--pedidos"), QStringLiteral("-5"), QStringLiteral("@")},
        {QStringLiteral("--itens=0"), QStringLiteral("@")},
        {QStringLiteral("--rotina"), QStringLiteral("12.5"), QStringLiteral("@")},
        {QStringLiteral("--hoje"), QStringLiteral("2025-02-30"), QStringLiteral("@")},
        {QStringLiteral("--hoje"), QStringLiteral("2026-03-10T00:00"), QStringLiteral("@")},
        {QStringLiteral("--depressa"), QStringLiteral("@")},
        {QStringLiteral("@"), QStringLiteral("--dias")},
        {QStringLiteral("@"), QStringLiteral("@")},
        {},
    };
    // Each case gets a fresh folder. The program must exit with 2, point to --help, and leave the
    // folder empty, so nothing is written, not even partially. The empty list checks a run with no
    // arguments at all.
    for (const QStringList& caso : casos) {
        PastaTemporaria pasta;
        QStringList argumentos = caso;
        // The index goes into the name, so a case with two "@" gets two different paths, demo0.db
        // and demo1.db.
        for (int i = 0; i < argumentos.size(); ++i)
            if (argumentos[i] == QLatin1String("@"))
                argumentos[i] = pasta.filePath(QStringLiteral("demo%1.db").arg(i));
        const Execucao execucao = executarDemo(argumentos);
        // The case is described in its "@" form so failure messages stay readable.
        const std::string descricao = caso.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(execucao.codigoSaida, 2) << descricao;
        EXPECT_TRUE(execucao.erros.contains(QStringLiteral("--help"))) << descricao;
        EXPECT_TRUE(QDir(pasta.path()).isEmpty()) << descricao;
    }

    // A target whose parent folders do not exist must also end with exit code 2 and a "não existe"
    // message, without creating anything.
    PastaTemporaria pasta;
    const Execucao semPasta = executarDemo({pasta.filePath(QStringLiteral("nao/existe/demo.db"))});
    EXPECT_EQ(semPasta.codigoSaida, 2);
    EXPECT_TRUE(semPasta.erros.contains(QStringLiteral("não existe")))
        << semPasta.erros.toStdString();
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

// --help succeeds with exit code 0 and writes the usage text to standard output. That text must
// list each option and the CAMINHO argument.
TEST(Demo, AjudaEmPortuguesListaAsOpcoes) {
    const Execucao execucao = executarDemo({QStringLiteral("--help")});
    EXPECT_EQ(execucao.codigoSaida, 0);
    for (const char* texto : {"Uso: liberapedidos-demo", "--pedidos N", "--itens M", "--semente S",
                              "--rotina R", "--dias D", "--hoje", "CAMINHO"})
        EXPECT_TRUE(execucao.saida.contains(QString::fromUtf8(texto))) << texto;
}

} // namespace
