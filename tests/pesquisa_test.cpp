/*
 * Checks the order search and release against a database built per test from fixture SQL: which
 * orders the search lists by approval date, filter and status, how item and stock rows are
 * counted, the result columns, and the product description lookup. Each test builds its own
 * MotorTeste and then calls PesquisarPedidos; UltimaPesquisa exposes the table of the latest
 * search, which resultado reads. For the need-cut rule, an independent SQL statement is the
 * oracle, and after the release the order's log row shows which path the release took.
 */
#include "db/Conexao.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/MotorTeste.h"

#include <gtest/gtest.h>

using namespace Fixtura;

namespace {

// pedido() without a time puts the approval at 09:00 on this day, as the columns test checks.
const QDate dia = dataAprovacao;

// NUMPED|SEM_ESTOQUE of every row of the last search, in its order.
QStringList resultado(const TDmdBD&) {
    // Rows come from UltimaPesquisa(), so call this after PesquisarPedidos; each row renders as
    // "NUMPED|SEM_ESTOQUE", for example "1|0".
    QStringList linhas;
    const TTabela& pesquisa = UltimaPesquisa();
    for (int linha = 0; linha < pesquisa.quantidadeLinhas(); ++linha)
        linhas << TQuery::comoTexto(pesquisa.valor(linha, "NUMPED")) + "|" +
                      TQuery::comoTexto(pesquisa.valor(linha, "SEM_ESTOQUE"));
    return linhas;
}

// The need-cut test written as a statement, the oracle for the release's test on its item read:
// a product whose item rows together ask more than the available stock needs a cut, both sides
// at the quantities' precision.
bool precisaCortePelaConsulta(double numeroPedido) {
    TQuery consulta(nullptr, BDWinthor);
    // Sums all rows of the same product in the order and compares that with general stock minus
    // reserved and blocked, treating null reserved and blocked as 0, with both sides rounded to 6
    // decimals. The inner join drops products that have no stock row, and a null QTESTGER makes
    // the comparison null, so neither case needs a cut. For example, 5 asked against 10 - 3 - 3 =
    // 4 gives a row.
    consulta.definirSQL(QStringList{
        "SELECT PCPEDI.CODPROD",
        "FROM PCPEDC",
        "JOIN PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED",
        "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL",
        "AND PCEST.CODPROD = PCPEDI.CODPROD",
        "WHERE PCPEDC.NUMPED = :NUMPED",
        "AND ROUND((SELECT SUM(MESMO.QT) FROM PCPEDI MESMO WHERE MESMO.NUMPED = PCPEDI.NUMPED "
        "AND MESMO.CODPROD = PCPEDI.CODPROD), 6) > ROUND(PCEST.QTESTGER - NVL(PCEST.QTRESERV,0) - "
        "NVL(PCEST.QTBLOQUEADA,0), 6)",
    });
    consulta.paramDouble("NUMPED", numeroPedido);
    consulta.abrir();
    // A single product short of stock is enough for the whole order to need a cut.
    return consulta.quantidadeLinhas() > 0;
}

// The need-cut test of each order, by the statement above before the release and by what the
// release did: the order's log row says whether it took the cut path.
void esperarCortes(const BancoTeste& banco, const QList<QPair<int, bool>>& casos) {
    // The oracle runs before the release, on the stock exactly as the fixture set it.
    for (const auto& [numero, precisa] : casos) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(precisaCortePelaConsulta(numero), precisa);
    }
    PesquisarPedidos(dia, dia, 0, 0, 0);
    LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, 1234);
    // The release's log has one CORTE flag per order, "S" for the cut path and "N" otherwise.
    for (const auto& [numero, precisa] : casos)
        EXPECT_EQ(
            banco
                .valor(
                    QString("SELECT CORTE FROM KZINTEGRACAOORVALOGC WHERE NUMPED = %1").arg(numero))
                .toString(),
            precisa ? "S" : "N")
            << numero;
}

} // namespace

TEST(Pesquisa, PeriodoInclusivoPelaDataDaAprovacao) {
    // The last second of the day before and the first second of the day after fall outside a
    // one-day period, while both ends of the day fall inside it; an inverted period lists nothing,
    // and the return value equals the number of rows.
    MotorTeste motor(cadastros() + pedido(1, "2026-03-09 23:59:59") +
                     pedido(2, "2026-03-10 00:00:00") + pedido(3, "2026-03-10 23:59:59") +
                     pedido(4, "2026-03-11 00:00:00"));
    const struct {
        QDate inicial, final_;
        QStringList pedidos;
    } casos[] = {
        {dia, dia, {"2|0", "3|0"}},
        {dia.addDays(-1), dia, {"1|0", "2|0", "3|0"}},
        {dia, dia.addDays(1), {"2|0", "3|0", "4|0"}},
        {dia, dia.addDays(-1), {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.inicial.toString().toStdString() + " a " +
                     caso.final_.toString().toStdString());
        EXPECT_EQ(PesquisarPedidos(caso.inicial, caso.final_, 0, 0, 0), caso.pedidos.size());
        EXPECT_EQ(resultado(motor.dmd), caso.pedidos);
    }
}

TEST(Pesquisa, FiltrosZeroOuNegativoNaoFiltram) {
    // Order 2 gets client 2 and order 3 gets RCA 2, while every other value stays 1. Zero or
    // negative disables a filter, and filters combine with AND, so number 2 with RCA 2 matches
    // nothing.
    MotorTeste motor(cadastros() + pedido(1) + pedido(2, "2026-03-10 10:00:00") +
                     pedido(3, "2026-03-10 11:00:00") +
                     "UPDATE PCPEDC SET CODCLI = 2 WHERE NUMPED = 2;"
                     "UPDATE PCPEDC SET CODUSUR = 2 WHERE NUMPED = 3;");
    const struct {
        double numero, cliente, rca;
        QStringList pedidos;
    } casos[] = {
        {0, 0, 0, {"1|0", "2|0", "3|0"}},
        {-1, -5, -1, {"1|0", "2|0", "3|0"}},
        {2, 0, 0, {"2|0"}},
        {0, 2, 0, {"2|0"}},
        {0, 0, 2, {"3|0"}},
        {0, 1, 1, {"1|0"}},
        {2, 0, 2, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(
            QString("%1 %2 %3").arg(caso.numero).arg(caso.cliente).arg(caso.rca).toStdString());
        PesquisarPedidos(dia, dia, caso.numero, caso.cliente, caso.rca);
        EXPECT_EQ(resultado(motor.dmd), caso.pedidos);
    }
}

TEST(Pesquisa, SoListaBloqueadosAindaNaoLiberados) {
    // Orders 3 and 4 carry status L and C, and order 2 already has DTLIBERAWINTHOR set, so only
    // order 1 is left.
    MotorTeste motor(cadastros() + pedido(1) + pedido(2) + pedido(3, "2026-03-10 09:00:00", "L") +
                     pedido(4, "2026-03-10 09:00:00", "C") +
                     "UPDATE KZINTEGRACAOORVALIBERAPEDIDO SET DTLIBERAWINTHOR = "
                     "'2026-03-10 10:00:00' WHERE NUMPED = 2;");
    EXPECT_EQ(PesquisarPedidos(dia, dia, 0, 0, 0), 1);
    EXPECT_EQ(resultado(motor.dmd), QStringList{"1|0"});
}

TEST(Pesquisa, PedidoSemItensOuSemEstoqueApareceUmaVezComZero) {
    // No items, two items without a stock row, or an item with a null stock: each order still
    // appears once with 0, so the item and stock joins neither drop nor repeat an order.
    MotorTeste motor(cadastros() + pedido(1) + pedido(2) + item(2, 1, 5, 1) + item(2, 2, 5, 1) +
                     pedido(3) + item(3, 3, 5, 1) + estoque(3, nulo));
    PesquisarPedidos(dia, dia, 0, 0, 0);
    EXPECT_EQ(resultado(motor.dmd), (QStringList{"1|0", "2|0", "3|0"}));
}

TEST(Pesquisa, DuasFormulasDeDisponibilidade) {
    // Product 1: 10 - 2 - 3 = 5 for the release, 5 - 1 = 4 for the search.
    // Product 2: exactly the quantity available by both formulas.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 1) + item(1, 2, 3, 1) +
                     estoque(1, 10, 2, 3, 1) + estoque(2, 3));
    // Product 1 asks for 5, more than the search's 4, so SEM_ESTOQUE counts it; but it fits the
    // release's 5, so there is no cut. Product 2 asks for 3 of 3 and counts under neither formula.
    PesquisarPedidos(dia, dia, 0, 0, 0);
    EXPECT_EQ(resultado(motor.dmd), QStringList{"1|1"});
    esperarCortes(motor.banco, {{1, false}});
}

TEST(Pesquisa, PrecisaCorteSoComEstoqueConhecido) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 1) +          // no stock row
                     pedido(2) + item(2, 2, 5, 1) + estoque(2, nulo) +     // null QTESTGER
                     pedido(3) + item(3, 3, 5, 1) + estoque(3, 4) +        // short by 1
                     pedido(4) + item(4, 4, 5, 1) + estoque(4, 10, 3, 3)); // 4 available
    // Without a stock row or with a null QTESTGER there is no cut; 5 asked against 4 in stock, or
    // against 10 - 3 - 3 = 4, needs one.
    esperarCortes(motor.banco, {{1, false}, {2, false}, {3, true}, {4, true}});
}

TEST(Pesquisa, PrecisaCorteSomaAsLinhasDoMesmoProduto) {
    // Each row fits the 10 available, both together do not.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 6, 1, 1) + item(1, 1, 5, 1, 2) +
                     estoque(1, 10));
    // 6 + 5 = 11 exceeds 10, so the sum per product decides, not each row on its own.
    esperarCortes(motor.banco, {{1, true}});
}

TEST(Pesquisa, PedidoAprovadoDuasVezes) {
    // pedido() already adds an approval at 09:00; order 1 gets a second one at 15:00, order 2 a
    // second one at the same 09:00, and product 1 has 0 in stock.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 1) + estoque(1, 0) +
                     "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, DTLIBERAORVA) VALUES "
                     "(1, '2026-03-10 15:00:00');" +
                     pedido(2) + item(2, 1, 5, 1) +
                     "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, DTLIBERAORVA) VALUES "
                     "(2, '2026-03-10 09:00:00');");
    PesquisarPedidos(dia, dia, 0, 0, 0);
    // Different approval times: listed twice; equal ones: once, each item counted twice.
    EXPECT_EQ(resultado(motor.dmd), (QStringList{"1|1", "2|2", "1|1"}));
}

TEST(Pesquisa, ColunasValoresERotulos) {
    // The NULL NUMCAR and CODEMITENTE come back as 0 through comoDouble.
    MotorTeste motor(cadastros() + pedido(1) +
                     "UPDATE PCPEDC SET NUMCAR = NULL, CODEMITENTE = "
                     "NULL, VLTOTAL = 12.5;");
    ASSERT_EQ(PesquisarPedidos(dia, dia, 0, 0, 0), 1);
    const TTabela& pesquisa = UltimaPesquisa();
    EXPECT_EQ(pesquisa.colunas,
              (QStringList{"CODFILIAL", "NUMPED", "VLTOTAL", "CODCLI", "CLIENTE", "CODUSUR", "NOME",
                           "SEM_ESTOQUE", "DATA", "DTLIBERAORVA", "NUMCAR", "CODEMITENTE"}));
    const auto campo = [&](const char* nome) { return pesquisa.valor(0, QString(nome)); };
    EXPECT_EQ(TQuery::comoTexto(campo("CODFILIAL")), "1");
    EXPECT_EQ(TQuery::comoDouble(campo("VLTOTAL")), 12.5);
    EXPECT_EQ(TQuery::comoTexto(campo("CLIENTE")), "CLIENTE UM");
    EXPECT_EQ(TQuery::comoTexto(campo("NOME")), "RCA UM");
    EXPECT_EQ(campo("DTLIBERAORVA").toDateTime(), QDateTime(dia, QTime(9, 0)));
    EXPECT_EQ(TQuery::comoDouble(campo("NUMCAR")), 0);
    EXPECT_EQ(TQuery::comoDouble(campo("CODEMITENTE")), 0);
}

// More codes than one statement binds: every statement's rows are kept, and a code without a
// product is left out.
TEST(Pesquisa, DescricoesDeMuitosProdutosDeUmaVez) {
    MotorTeste motor(cadastros());
    QList<double> produtos;
    // 1200 codes that have no product, then 2 and 9 appended last, so the known codes come after
    // the first statement's bound.
    for (int codigo = 1000; codigo < 2200; ++codigo)
        produtos << codigo;
    produtos << 2 << 9;
    const QHash<double, QString> descricoes = motor.dmd.DescricoesProdutos(produtos);
    EXPECT_EQ(descricoes, (QHash<double, QString>{{2, "PRODUTO H"}, {9, "PRODUTO A"}}));
    // An empty list gives an empty hash.
    EXPECT_TRUE(motor.dmd.DescricoesProdutos({}).isEmpty());
}
