/*
 * Checks the order release end to end against a fixture database. Each test builds a script of
 * registrations, orders, items, stock and header totals and hands it to MotorTeste. It then
 * searches the approval day with PesquisarPedidos, runs LiberarPedidos or SimularLiberacao, and
 * reads back PCPEDC, PCPEDI, PCEST, PCCORTEI and the KZINTEGRACAO tables through motor.banco, and
 * the logged lines through motor.tela. The search has to come first: without one, or with an empty
 * one, the release returns false and writes nothing. TResumoLiberacao collects counters and one
 * entry per order, which descrever flattens so a preview and a real run can be compared line by
 * line.
 */
#include "db/Conexao.h"
#include "db/Query.h"
#include "engine/Precisao.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/DespejoBanco.h"
#include "support/MotorTeste.h"

#include <gtest/gtest.h>

using namespace Fixtura;

namespace {

// Routine code passed to every release; it comes back as CODROTINA 1234 in the cut rows checked in
// RegistroDeCorteECabecalhoRecalculado.
constexpr double rotina = 1234;

// Searches the fixture's approval day and releases everything found by hand, as operator 7.
bool pesquisarELiberar() {
    // The release acts on the rows of the latest search, so the search has to run first even when
    // its count is not checked.
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    // false selects the manual mode. The result is true only when every listed order went through,
    // so tests expecting a failed order call LiberarPedidos directly.
    return LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina);
}

// The run writes today's date into DTLIBERA, DTCANCEL and PCCORTEI.DATA, so expectations build
// those parts from the local date at check time.
QString hoje() {
    return QDate::currentDate().toString(Qt::ISODate);
}

// What a run did to every order and its totals, one line each, comparable between two runs.
QStringList descrever(const TResumoLiberacao& resumo) {
    // Counters in a fixed order, so two summaries compare equal only if every counter matches.
    // valorCortado goes through QString::arg's default formatting, giving 23 rather than 23.000.
    QStringList linhas{QString("%1 liberados, %2 com corte, %3 cancelados, %4 ignorados, %5 com "
                               "erro, %6 itens cortados, %7 cortado")
                           .arg(resumo.liberados)
                           .arg(resumo.liberadosComCorte)
                           .arg(resumo.cancelados)
                           .arg(resumo.ignorados)
                           .arg(resumo.falharam)
                           .arg(resumo.itensCortados)
                           .arg(resumo.valorCortado)};
    // One line per order, in resumo.pedidos order: number, desfecho as an int, and cut value. Then
    // one "|product:served/cut" per cut item and the error text if any. For example, "2|1|9|2:2/3"
    // is order 2 cut, with 2 of product 2 served and 3 cut at 3 each. In these tests desfecho 0 is
    // released as is, 1 cut, 2 cancelled, 3 ignored and 4 failed.
    for (const TPedidoLiberado& pedido : resumo.pedidos) {
        QString linha = QString("%1|%2|%3")
                            .arg(pedido.numero)
                            .arg(int(pedido.desfecho))
                            .arg(pedido.valorCortado);
        for (const TItemCortado& corte : pedido.cortes)
            linha += QString("|%1:%2/%3")
                         .arg(corte.produto)
                         .arg(corte.quantidadeServida)
                         .arg(corte.quantidadeCortada);
        linhas << linha + (pedido.erro.isEmpty() ? QString() : "|" + pedido.erro);
    }
    return linhas;
}

// The log lines of the run, without the summary that ends it.
QStringList passos(const TelaGravadora& tela) {
    // tela.textos() holds every logged line in order, including the summary written by
    // FormatarResumoLiberacao.
    QStringList textos = tela.textos();
    // Only the last line is dropped, and only when it starts with "Resumo: ", so an empty log or a
    // run without a summary passes through whole.
    if (!textos.isEmpty() && textos.last().startsWith("Resumo: "))
        textos.removeLast();
    return textos;
}

} // namespace

// Order 1: product 1 (10 at 2.00) under test, product 2 (3 at 1.00, 1 in stock) sends the order
// down the cut path whatever product 1's stock.
TEST(Liberacao, DecisaoPorItem) {
    // The header starts at 23: 10 × 2.00 for product 1 plus 3 × 1.00 for product 2. Product 2
    // always serves 1 and cuts 2 (value 2), so every case's vltotal is product 1's served value
    // plus 1.
    const struct {
        const char* caso;
        QString estoqueProduto1;
        QStringList item;  // QT of product 1's row after the release, none when deleted
        QStringList corte; // QTORIG|QTSEPARADA|QTCORTADA|QTFALTA of product 1
        double reservado;  // QTRESERV of product 1 after the release
        QStringList log;   // QTPEDANTES|QTPEDDEPOIS|QTDISPONIVEL of product 1
        double vltotal;    // header after: 23 minus the cut value
    } casos[] = {
        {"igual", estoque(1, 10), {"10"}, {}, 10, {"10|10|10"}, 21},
        {"parcial", estoque(1, 10, 3, 3), {"4"}, {"10|4|6|0"}, 7, {"10|4|4"}, 9},
        {"zero", estoque(1, 0), {}, {"10|0|10|0"}, 0, {"10|0|0"}, 1},
        {"negativo", estoque(1, 5, 8), {}, {"10|0|10|0"}, 8, {"10|0|-3"}, 1},
        {"nulo", estoque(1, nulo), {}, {"10|0|10|0"}, 0, {"10|0|0"}, 1},
    };
    // Traces. "igual": 10 in stock serves all 10 with no cut row, reserve 10, vltotal 20 + 1 = 21.
    // "parcial": 4 available serves 4 and cuts 6, reserve 3 + 4 = 7, vltotal 8 + 1 = 9.
    // "negativo": gerencial 5 less 8 reserved leaves -3, so nothing is served and the reserve
    // stays 8. "nulo": the null stock acts as 0.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // A fresh MotorTeste per case, so no case sees another's reservations or cut rows.
        MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 10, 2) + item(1, 2, 3, 1) +
                         caso.estoqueProduto1 + estoque(2, 1) + totaisCabecalho());
        // ASSERT stops the case if the release fails, since the table checks below would only
        // describe a half-done run.
        ASSERT_TRUE(pesquisarELiberar());
        const BancoTeste& banco = motor.banco;
        // When nothing of product 1 is served, its PCPEDI row is deleted rather than kept at 0, so
        // the expected list is empty.
        EXPECT_EQ(banco.linhas("SELECT QT FROM PCPEDI WHERE CODPROD = 1"), caso.item);
        EXPECT_EQ(banco.linhas("SELECT QTORIG, QTSEPARADA, QTCORTADA, QTFALTA FROM PCCORTEI "
                               "WHERE CODPROD = 1"),
                  caso.corte);
        // NVL makes a missing reservation read as 0, which the "zero" and "nulo" cases need.
        EXPECT_EQ(banco.valor("SELECT NVL(QTRESERV, 0) FROM PCEST WHERE CODPROD = 1").toDouble(),
                  caso.reservado);
        EXPECT_EQ(banco.linhas("SELECT QTPEDANTES, QTPEDDEPOIS, QTDISPONIVEL FROM "
                               "KZINTEGRACAOORVALOGI WHERE CODPROD = 1"),
                  caso.log);
        EXPECT_EQ(banco.valor("SELECT VLTOTAL FROM PCPEDC").toDouble(), caso.vltotal);
        // The "Cortando produto 1" line appears exactly in the cases that also write a PCCORTEI
        // row for product 1.
        EXPECT_EQ(motor.tela.textos().contains("Pedido: 1. Cortando produto 1"),
                  !caso.corte.isEmpty());
        // Even when product 1 is served to 0, product 2's remaining unit keeps the order alive, so
        // it ends released ('L') rather than cancelled.
        EXPECT_EQ(banco.linhas("SELECT POSICAO FROM PCPEDC"), QStringList{"L"});
    }
}

// Product 1 (10 at 2, sequence 3) has 4 in stock and cuts 6; product 2 (3 at 1) has 1 and cuts 2.
// VLTOTAL falls from 23 to 4 × 2 + 1 × 1 = 9. The cut rows carry operator 7, routine 1234 and the
// item's sequence; hour and minute depend on the clock, so only their range is checked.
TEST(Liberacao, RegistroDeCorteECabecalhoRecalculado) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 10, 2, 3) + item(1, 2, 3, 1) +
                     estoque(1, 4) + estoque(2, 1) + totaisCabecalho());
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = motor.banco;
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTSEPARADA, QTCORTADA, DATA, NUMCAR, CODFUNC, NUMPED, "
                           "PVENDA, CODFILIAL, QTORIG, QTFALTA, MOTIVO, CODCLI, CODUSUR, "
                           "CODROTINA, CODEMITENTEPED, NUMSEQ, HORA BETWEEN 0 AND 23, "
                           "MINUTO BETWEEN 0 AND 59 FROM PCCORTEI ORDER BY CODPROD"),
              (QStringList{"1|4|6|" + hoje() +
                               " 00:00:00|55|7|1|2|1|10|0|FALTA DE "
                               "MERCADORIA|1|1|1234|66|3|1|1",
                           "2|1|2|" + hoje() +
                               " 00:00:00|55|7|1|1|1|3|0|FALTA DE "
                               "MERCADORIA|1|1|1234|66|1|1|1"}));
    // 4 of product 1 and 1 of product 2 remain: costs, weight, volume and list value follow them.
    EXPECT_EQ(banco.linhas("SELECT POSICAO, VLTOTAL, VLATEND, VLCUSTOREP, VLCUSTOCONT, "
                           "VLCUSTOREAL, VLCUSTOFIN, NUMITENS, TOTPESO, TOTVOLUME, VLTABELA, "
                           "CODFUNCLIBERA, substr(DTLIBERA, 1, 10), HORALIBERA BETWEEN 0 AND 23, "
                           "DTCANCEL FROM PCPEDC"),
              QStringList{"L|9|9|4.5|5.4|6.3|7.2|2|0.6|0.06|14|7|" + hoje() + "|1|NULL"});
    // Cut items keep their rows with the reduced quantity, and every row moves to position 'L'
    // with the header.
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QT, POSICAO FROM PCPEDI ORDER BY CODPROD"),
              (QStringList{"1|4|L", "2|1|L"}));
    // The reservation equals what was served, not what was asked: 4 and 1.
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTRESERV FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|4", "2|1"}));
    // The item rows were written before the reservation; the order row carries the after values.
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTRESERV, QTDISPONIVEL, VLCUSTOFINPED FROM "
                           "KZINTEGRACAOORVALOGI ORDER BY CODPROD"),
              (QStringList{"1|0|4|1.6", "2|0|1|0.8"}));
    // Header log: operator 7, total before 23 and after 9, 2 items left, and the cut flag set to
    // S.
    EXPECT_EQ(banco.linhas("SELECT CODUSUARIO, VLTOTALANTES, VLTOTALDEPOIS, NUMITENSDEPOIS, "
                           "TOTPESODEPOIS, CORTE FROM KZINTEGRACAOORVALOGC"),
              QStringList{"7|23|9|2|0.6|S"});
    // Every approval row of the order is stamped with the release time; none stays pending.
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE "
                         "DTLIBERAWINTHOR IS NULL")
                  .toInt(),
              0);
}

// Weight and volume count only the items whose product is registered (none: no weight at all),
// with a null weight or volume as 0; the item count and the costs count every item.
TEST(Liberacao, PesoEVolumeDeProdutosSemCadastro) {
    // A PCPRODUT row whose last two values, weight and volume, are NULL, so the product is
    // registered but has no measures.
    const QString semPeso =
        QStringLiteral("INSERT INTO PCPRODUT VALUES (21, 'SEM PESO', NULL, NULL);\n");
    // Each case pairs the items of order 1 with the expected
    // NUMITENS|TOTPESO|TOTVOLUME|VLCUSTOREP. The first case gets its 0.4 and 0.04 from product 1
    // alone, since product 20 has no PCPRODUT row. With only product 20, weight and volume are
    // NULL. With product 21's null measures, they are 0.
    const struct {
        QString itens;
        QString cabecalho;
    } casos[] = {
        {item(1, 1, 10, 2) + item(1, 20, 2, 1) + estoque(1, 4) + estoque(20, 2), "2|0.4|0.04|5"},
        {item(1, 20, 5, 2) + estoque(20, 3), "1|NULL|NULL|3"},
        {semPeso + item(1, 21, 5, 2) + estoque(21, 3), "1|0|0|3"},
    };
    // Each case also takes the cut path or not depending on its stock calls; the header columns
    // are checked either way.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.itens.toStdString());
        MotorTeste motor(cadastros() + pedido(1) + caso.itens + totaisCabecalho());
        ASSERT_TRUE(pesquisarELiberar());
        // VLCUSTOREP still counts product 20's item in the first case, so unregistered products
        // drop out of weight and volume only.
        EXPECT_EQ(motor.banco.linhas("SELECT NUMITENS, TOTPESO, TOTVOLUME, VLCUSTOREP FROM PCPEDC"),
                  QStringList{caso.cabecalho});
    }
}

// Header values, the log's totals and item rows, and the run's cut value keep three decimals:
// prices with a third decimal, costs with a fourth, rounded half away from zero.
TEST(Liberacao, ValoresNaTerceiraCasaDecimal) {
    // Product 1: 10 at 2.118, 4 in stock, 6 cut (12.708); product 2: 3 at 1.004, served.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 10, 2.118) + item(1, 2, 3, 1.004) +
                     estoque(1, 4) + estoque(2, 3) + totaisCabecalho());
    // PesquisarPedidos is called directly here because the summary overload of LiberarPedidos is
    // needed to read valorCortado.
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TResumoLiberacao resumo;
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina, resumo));
    // 6 cut × 2.118 = 12.708. Exact equality on doubles holds only if the run rounds to three
    // decimals and does not keep the raw binary product.
    EXPECT_EQ(resumo.valorCortado, 12.708);
    ASSERT_EQ(resumo.pedidos.size(), 1u);
    // The per-order cut value equals the run's total, as there is a single order.
    EXPECT_EQ(resumo.pedidos[0].valorCortado, 12.708);
    // VLTOTAL 11.484 = 4 × 2.118 (8.472) + 3 × 1.004 (3.012). Costs are stored at three decimals,
    // so 6.8904 becomes 6.89 and 8.0388 becomes 8.039.
    const BancoTeste& banco = motor.banco;
    // Costs of 4 × 2.118 and 3 × 1.004: 5.742, 6.8904, 8.0388, 9.1872.
    EXPECT_EQ(banco.linhas("SELECT VLTOTAL, VLATEND, VLCUSTOREP, VLCUSTOCONT, VLCUSTOREAL, "
                           "VLCUSTOFIN, VLTABELA FROM PCPEDC"),
              QStringList{"11.484|11.484|5.742|6.89|8.039|9.187|18.484"});
    // Before totals cover all 10 of product 1: 21.18 + 3.012 = 24.192. After totals match the
    // header written above.
    EXPECT_EQ(banco.linhas("SELECT VLTOTALANTES, VLCUSTOCONTANTES, VLCUSTOFINANTES, "
                           "VLTOTALDEPOIS, VLCUSTOREALDEPOIS FROM KZINTEGRACAOORVALOGC"),
              QStringList{"24.192|14.515|19.354|11.484|8.039"});
    // Item log values are per unit at three decimals. For example, the financial cost of product 1
    // is 1.694 while its header share is 9.187 in total.
    EXPECT_EQ(banco.linhas("SELECT CODPROD, PVENDAPED, VLCUSTOCONTPED, VLCUSTOREALPED, "
                           "VLCUSTOFINPED FROM KZINTEGRACAOORVALOGI ORDER BY CODPROD"),
              (QStringList{"1|2.118|1.271|1.483|1.694", "2|1.004|0.602|0.703|0.803"}));
}

// Product 1 (5 at 2) has 0 in stock and product 2 (3 at 1) has -1, so nothing is served anywhere.
// The header of 13 = 10 + 3 goes to zero, with position C, today's DTCANCEL and operator 7.
TEST(Liberacao, TodosOsItensCortadosCancelaOPedido) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 2) + item(1, 2, 3, 1) + estoque(1, 0) +
                     estoque(2, -1) + totaisCabecalho());
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = motor.banco;
    EXPECT_EQ(banco.linhas("SELECT POSICAO, NUMITENS, VLTOTAL, VLATEND, VLCUSTOREP, VLCUSTOCONT, "
                           "VLCUSTOREAL, VLCUSTOFIN, TOTPESO, TOTVOLUME, VLTABELA, "
                           "substr(DTCANCEL, 1, 10), CODFUNCCANCEL FROM PCPEDC"),
              QStringList{"C|0|0|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|" + hoje() + "|7"});
    // A cancelled order keeps no PCPEDI rows at all.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCPEDI").toInt(), 0);
    // No reservation is made, including for the negative stock of product 2, which is not pushed
    // further down.
    EXPECT_EQ(banco.linhas("SELECT NVL(QTRESERV, 0) FROM PCEST ORDER BY CODPROD"),
              (QStringList{"0", "0"}));
    // The approval row is stamped even though the order ends cancelled and not released.
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE "
                         "DTLIBERAWINTHOR IS NOT NULL")
                  .toInt(),
              1);
    // The header log records the cancel as a cut, CORTE S, with every after value 0.
    EXPECT_EQ(banco.linhas("SELECT VLTOTALANTES, VLTOTALDEPOIS, NUMITENSDEPOIS, "
                           "VLCUSTOREPDEPOIS, TOTPESODEPOIS, CORTE FROM KZINTEGRACAOORVALOGC"),
              QStringList{"13|0|0|0|0|S"});
    // Product 2 is cut before product 1 here, and the log rows, read in rowid order, follow the
    // same order as the screen lines below.
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTPEDANTES, QTPEDDEPOIS FROM KZINTEGRACAOORVALOGI "
                           "ORDER BY rowid"),
              (QStringList{"2|3|0", "1|5|0"}));
    // A cancelled order still logs the header step and "Liberando pedido.", so its lines match
    // those of a partly cut order.
    EXPECT_EQ(passos(motor.tela),
              (QStringList{"Pedido: 1. Cortando produto 2", "Pedido: 1. Cortando produto 1",
                           "Pedido: 1. Atualizando cabeçalho.", "Pedido: 1. Liberando pedido."}));
}

// The cut value of items priced 0 is 0; the header step runs all the same, so the zero items go,
// the totals follow the items left, and an order left without items is cancelled.
TEST(Liberacao, ItensDePrecoZeroCortadosAtualizamOCabecalho) {
    // Order 1: product 1 (5 at 0, stock 2) is served 2; product 2 (4 at 0, stock 0) loses its row;
    // product 3 (1 at 5) is served whole. That leaves 2 items worth 5. Order 2: its one item (2 at
    // 0) has no stock, so the order is cancelled.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 0) + item(1, 2, 4, 0) +
                     item(1, 3, 1, 5) + pedido(2) + item(2, 4, 2, 0) + estoque(1, 2) +
                     estoque(2, 0) + estoque(3, 10) + estoque(4, 0) + totaisCabecalho());
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = motor.banco;
    // DTLIBERA is set on the cancelled order 2 as well, because the release stamp is written on
    // the cut path whatever the outcome.
    EXPECT_EQ(banco.linhas("SELECT NUMPED, POSICAO, NUMITENS, VLTOTAL, VLCUSTOREP, TOTPESO, "
                           "DTLIBERA IS NOT NULL FROM PCPEDC ORDER BY NUMPED"),
              (QStringList{"1|L|2|5|2.5|0.5|1", "2|C|0|0|NULL|NULL|1"}));
    EXPECT_EQ(banco.linhas("SELECT NUMPED, CODPROD, QT FROM PCPEDI ORDER BY NUMPED, CODPROD"),
              (QStringList{"1|1|2", "1|3|1"}));
    EXPECT_TRUE(motor.tela.textos().contains("Pedido: 1. Atualizando cabeçalho."));
    EXPECT_TRUE(motor.tela.textos().contains("Pedido: 2. Atualizando cabeçalho."));
}

// Order 1 has no items; order 2 has items whose products have no PCEST row at all, which counts as
// not lacking stock.
TEST(Liberacao, PedidoSemItensOuSemEstoqueSegueSemCorte) {
    MotorTeste motor(cadastros() + pedido(1) + pedido(2) + item(2, 1, 5, 2) + item(2, 2, 1, 1) +
                     totaisCabecalho());
    // The header is captured before the run so the no-cut path can be shown to leave totals,
    // DTLIBERA and CODFUNCLIBERA exactly as they were.
    const QStringList cabecalhos = motor.banco.linhas(
        "SELECT NUMPED, VLTOTAL, VLCUSTOREP, NUMITENS, TOTPESO, DTLIBERA, CODFUNCLIBERA "
        "FROM PCPEDC ORDER BY NUMPED");
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = motor.banco;
    // Only the position changes on the header, from its blocked state to 'L'.
    EXPECT_EQ(banco.linhas("SELECT POSICAO FROM PCPEDC ORDER BY NUMPED"), (QStringList{"L", "L"}));
    EXPECT_EQ(banco.linhas("SELECT NUMPED, VLTOTAL, VLCUSTOREP, NUMITENS, TOTPESO, DTLIBERA, "
                           "CODFUNCLIBERA FROM PCPEDC ORDER BY NUMPED"),
              cabecalhos);
    EXPECT_EQ(banco.linhas("SELECT POSICAO FROM PCPEDI"), (QStringList{"L", "L"}));
    // Releasing without a cut does not create stock rows for unlisted products; the table stays
    // empty.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCEST").toInt(), 0);
    // Item log rows come only from products that have stock rows; here there are none, while each
    // order still gets a header log row with CORTE N.
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGI").toInt(), 0);
    EXPECT_EQ(banco.linhas("SELECT NUMPED, CORTE FROM KZINTEGRACAOORVALOGC ORDER BY NUMPED"),
              (QStringList{"1|N", "2|N"}));
    EXPECT_EQ(passos(motor.tela),
              (QStringList{"Pedido: 1. Não necessita de corte. Liberando pedido.",
                           "Pedido: 2. Não necessita de corte. Liberando pedido."}));
}

// Stock 20 with 3 already reserved: releasing 5 leaves a reserve of 3 + 5 = 8. On the no-cut path
// the item log is written after that, showing reserve 8 and available 20 - 8 = 12.
TEST(Liberacao, SemCorteRegistraItensDepoisDaReserva) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 2) + estoque(1, 20, 3));
    ASSERT_TRUE(pesquisarELiberar());
    EXPECT_EQ(motor.banco.linhas("SELECT QTPEDANTES, QTPEDDEPOIS, QTRESERV, QTDISPONIVEL FROM "
                                 "KZINTEGRACAOORVALOGI"),
              QStringList{"5|5|8|12"});
    EXPECT_EQ(motor.banco.valor("SELECT QTRESERV FROM PCEST").toDouble(), 8);
}

// Product 1 (5 asked, 2 in stock) sends the order down the cut path. Product 2 (7 asked) has no
// PCEST row, so it is released whole with no cut row, no item log row and no new stock row.
TEST(Liberacao, ItemSemEstoqueNoCaminhoDeCorteSoELiberado) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 2) + item(1, 2, 7, 1) + estoque(1, 2) +
                     totaisCabecalho());
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = motor.banco;
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QT, POSICAO FROM PCPEDI ORDER BY CODPROD"),
              (QStringList{"1|2|L", "2|7|L"}));
    EXPECT_EQ(banco.linhas("SELECT CODPROD FROM PCCORTEI"), QStringList{"1"});
    EXPECT_EQ(banco.linhas("SELECT CODPROD FROM KZINTEGRACAOORVALOGI"), QStringList{"1"});
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTRESERV FROM PCEST"), QStringList{"1|2"});
}

// Order 1 comes first in the search (earlier approval) but lacks stock for one item; order 2
// lacks nothing, so it is released first and reserves product 1 before order 1 sees it.
TEST(Liberacao, PedidosDisputandoEstoqueNaOrdemDeSemEstoque) {
    // Product 1 has 10 in stock. Order 2 asks 6 and lacks nothing, so it goes first and reserves
    // 6. Order 1 then sees 4 of the 8 it asks (cut 4) and 2 of product 2's 5 (cut 3). Final
    // reserves: 10 and 2.
    MotorTeste motor(cadastros() + pedido(1, "2026-03-10 08:00:00") + item(1, 1, 8, 1) +
                     item(1, 2, 5, 1) + pedido(2, "2026-03-10 09:00:00") + item(2, 1, 6, 1) +
                     estoque(1, 10) + estoque(2, 2) + totaisCabecalho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    // The search still lists order 1 first; only the run reorders, putting orders with nothing
    // missing ahead.
    EXPECT_EQ(UltimaPesquisa().valor(0, "NUMPED").toDouble(), 1);
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina));
    const BancoTeste& banco = motor.banco;
    EXPECT_EQ(banco.linhas("SELECT NUMPED, CODPROD, QT FROM PCPEDI ORDER BY NUMPED, CODPROD"),
              (QStringList{"1|1|4", "1|2|2", "2|1|6"}));
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTRESERV FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|10", "2|2"}));
    // value(0) returns an empty string on an empty log instead of failing, so a run that logged
    // nothing fails here by comparison.
    EXPECT_EQ(motor.tela.textos().value(0), "Pedido: 2. Não necessita de corte. Liberando pedido.");
}

// An order listed twice is released once; one released or no longer blocked since the search is
// not touched at all.
TEST(Liberacao, PedidoConferidoDeNovoDentroDaTransacao) {
    // The extra approval row makes order 1 appear twice in the search, which returns 4 rows for 3
    // orders.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 2) +
                     "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, DTLIBERAORVA) VALUES "
                     "(1, '2026-03-10 15:00:00');" +
                     pedido(2) + item(2, 2, 5, 2) + pedido(3) + item(3, 3, 5, 2) + estoque(1, 3) +
                     estoque(2, 3) + estoque(3, 3) + totaisCabecalho());
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 4);
    // Changes made after the search: order 2 is released outside the run and order 3's approval is
    // stamped. The run has to find both by re-reading inside its transaction.
    motor.banco.executar("UPDATE PCPEDC SET POSICAO = 'L' WHERE NUMPED = 2;"
                         "UPDATE KZINTEGRACAOORVALIBERAPEDIDO SET DTLIBERAWINTHOR = "
                         "'2026-03-10 16:00:00' WHERE NUMPED = 3;");
    // The run still returns true: orders skipped as ignored do not count as failures.
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina));
    const BancoTeste& banco = motor.banco;
    // Only order 1 is processed. Its 5 asked against 3 in stock cut 2 and reserve 3; orders 2 and
    // 3 keep QT 5 and no reservation.
    EXPECT_EQ(banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALOGC"), QStringList{"1"});
    EXPECT_EQ(banco.linhas("SELECT NUMPED, CODPROD, QTCORTADA FROM PCCORTEI"),
              QStringList{"1|1|2"});
    EXPECT_EQ(banco.linhas("SELECT CODPROD, NVL(QTRESERV, 0) FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|3", "2|0", "3|0"}));
    EXPECT_EQ(banco.linhas("SELECT NUMPED, QT FROM PCPEDI ORDER BY NUMPED"),
              (QStringList{"1|3", "2|5", "3|5"}));
    EXPECT_EQ(banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              (QStringList{"1|L", "2|L", "3|B"}));
    // Order 2 was released outside the run, so its approval row stays unstamped; the run writes
    // nothing for ignored orders.
    EXPECT_EQ(banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE "
                           "DTLIBERAWINTHOR IS NULL"),
              QStringList{"2"});
    // Each of the three orders logs this line: orders 2 and 3 from the re-check, and order 1 from
    // its second listing once the first has released it.
    const QString ignorado = ". Pedido ignorado: já foi liberado ou não está mais bloqueado.";
    for (const char* numero : {"1", "2", "3"})
        EXPECT_TRUE(motor.tela.textos().contains(QString("Pedido: ") + numero + ignorado))
            << numero;
    // One step per order: the second listing of order 1 is no step of its own.
    EXPECT_EQ(motor.tela.maximoProgresso, 3);
    // The bar reaches its maximum, so both listings of order 1 count as a single step.
    EXPECT_EQ(motor.tela.posicaoProgresso, 3);
}

// Rows 1 (6 units) and 2 (8 units) of product 1, 10 in stock: row 1 is served in full, row 2 sees
// the 4 left; the cut touches row 2 only.
TEST(Liberacao, DuasLinhasDoMesmoProduto) {
    // Order 1 has two rows of product 1 at 2 each: sequence 2 asks 8 and sequence 1 asks 6. Stock
    // is 10. Order 2's rows of product 2 (3 + 4) fit in its stock of 10 and are not cut.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 8, 2, 2) + item(1, 1, 6, 2, 1) +
                     estoque(1, 10) + totaisCabecalho() + pedido(2) + item(2, 2, 3, 1, 1) +
                     item(2, 2, 4, 1, 2) + estoque(2, 10));
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = motor.banco;
    // Sequence 1 keeps all 6 although it was inserted second, so rows are served in sequence order
    // and not in insertion order.
    EXPECT_EQ(banco.linhas("SELECT NUMPED, CODPROD, NUMSEQ, QT FROM PCPEDI ORDER BY NUMPED, "
                           "NUMSEQ"),
              (QStringList{"1|1|1|6", "1|1|2|4", "2|2|1|3", "2|2|2|4"}));
    EXPECT_EQ(banco.linhas("SELECT NUMSEQ, QTORIG, QTSEPARADA, QTCORTADA FROM PCCORTEI"),
              QStringList{"2|8|4|4"});
    // Product 1 is reserved in full (6 + 4); product 2 reserves the 7 asked.
    EXPECT_EQ(banco.linhas("SELECT CODPROD, QTRESERV FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|10", "2|7"}));
    // The first row's log shows all 10 available; the second shows the 4 left after the first row.
    EXPECT_EQ(banco.linhas("SELECT QTPEDANTES, QTPEDDEPOIS, QTDISPONIVEL FROM "
                           "KZINTEGRACAOORVALOGI WHERE NUMPED = 1 ORDER BY rowid"),
              (QStringList{"6|6|10", "8|4|4"}));
    // (6 + 4) × 2 = 20.
    EXPECT_EQ(banco.valor("SELECT VLTOTAL FROM PCPEDC WHERE NUMPED = 1").toDouble(), 20);
}

// No search has run yet at this point, so this release has nothing to act on and returns false.
TEST(Liberacao, SemPesquisaOuSemResultadoNadaAcontece) {
    MotorTeste motor(cadastros() + pedido(1));
    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina));
    // The day after the fixture's approval finds nothing, so the following release, even in
    // automatic mode, returns false as well.
    PesquisarPedidos(dataAprovacao.addDays(1), dataAprovacao.addDays(1), 0, 0, 0);
    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    // Neither call opens a transaction, logs a line or sets up the bar; a maximum of -1 means the
    // bar was never configured.
    EXPECT_FALSE(BDWinthor->emTransacao());
    EXPECT_TRUE(motor.tela.linhas.isEmpty());
    EXPECT_EQ(motor.tela.maximoProgresso, -1);
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), 0);
}

TEST(Liberacao, LinhasDoLogEBarraDeProgresso) {
    // Order 10 is fully served (5 of 5); order 123456 cuts product 2 (1 of 5), so the run shows
    // both line shapes for a short and a long number.
    MotorTeste motor(cadastros() + pedido(10) + item(10, 1, 5, 1) + estoque(1, 5) + pedido(123456) +
                     item(123456, 2, 5, 1) + estoque(2, 1) + totaisCabecalho());
    QList<int> posicoes;
    // Records the bar position each time the run lets events through.
    motor.tela.aoProcessarEventos = [&] { posicoes << motor.tela.posicaoProgresso; };
    ASSERT_TRUE(pesquisarELiberar());
    // The first order takes one line; the cut order takes three.
    EXPECT_EQ(
        passos(motor.tela),
        (QStringList{"Pedido: 10. Não necessita de corte. Liberando pedido.",
                     "Pedido: 123456. Cortando produto 2", "Pedido: 123456. Atualizando cabeçalho.",
                     "Pedido: 123456. Liberando pedido."}));
    EXPECT_EQ(motor.tela.maximoProgresso, 2);
    EXPECT_EQ(motor.tela.posicaoProgresso, 2);
    // Events are processed once the bar is set up, after every log line and after every order.
    EXPECT_EQ(posicoes, (QList<int>{0, 0, 1, 1, 1, 1, 2, 2}));
}

// A default TUsuario has no matricula; every operator column the run writes receives 0.
TEST(Liberacao, OperadorEmBrancoGravaMatriculaZero) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 5, 1) + estoque(1, 2) +
                     totaisCabecalho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    ASSERT_TRUE(LiberarPedidos(TUsuario(), false, rotina));
    EXPECT_EQ(motor.banco.linhas("SELECT CODFUNC FROM PCCORTEI"), QStringList{"0"});
    EXPECT_EQ(motor.banco.linhas("SELECT CODFUNCLIBERA FROM PCPEDC"), QStringList{"0"});
    EXPECT_EQ(motor.banco.linhas("SELECT CODUSUARIO FROM KZINTEGRACAOORVALOGC"), QStringList{"0"});
}

// Two rows of one product under one sequence number (none, or both 1): each row is cut alone.
TEST(Liberacao, LinhasDoMesmoProdutoComAMesmaSequencia) {
    // nulo and 1.0 give both rows the same sequence. Stock 4: the first row (3) is served whole
    // and the second (5) gets 1, cutting 4. Reserve 4, VLTOTAL (3 + 1) × 2 = 8.
    for (const double sequencia : {nulo, 1.0}) {
        SCOPED_TRACE(sequencia);
        MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 3, 2, sequencia) +
                         item(1, 1, 5, 2, sequencia) + estoque(1, 4) + totaisCabecalho());
        ASSERT_TRUE(pesquisarELiberar());
        const BancoTeste& banco = motor.banco;
        // rowid order identifies the two rows, as the sequence cannot tell them apart.
        EXPECT_EQ(banco.linhas("SELECT QT FROM PCPEDI ORDER BY rowid"), (QStringList{"3", "1"}));
        EXPECT_EQ(banco.linhas("SELECT QTORIG, QTSEPARADA, QTCORTADA FROM PCCORTEI"),
                  QStringList{"5|1|4"});
        EXPECT_EQ(banco.linhas("SELECT QTRESERV FROM PCEST"), QStringList{"4"});
        EXPECT_EQ(banco.valor("SELECT VLTOTAL FROM PCPEDC").toDouble(), 8);
    }
}

// Orders 1 and 3 are sound; order 2 fails on its cut record, after its log row was written.
TEST(Liberacao, PedidoComFalhaNaoImpedeOsOutros) {
    // The failing trigger fires only on order 2's cut row. Order 2 is on the cut path because it
    // asks 5 with 1 in stock.
    for (const bool automatico : {false, true}) {
        SCOPED_TRACE(automatico ? "automático" : "manual");
        MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 2, 1) + pedido(2) + item(2, 2, 5, 1) +
                         pedido(3) + item(3, 3, 2, 1) + estoque(1, 9) + estoque(2, 1) +
                         estoque(3, 9) + totaisCabecalho() +
                         BackendTeste::gatilhoFalha("BEFORE INSERT ON PCCORTEI", "falha simulada",
                                                    "NEW.NUMPED = 2"));
        PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
        // Filled with counters and per-order entries by the overload that takes a summary.
        TResumoLiberacao resumo;
        // Not a success: an order was left behind. The others are committed all the same.
        EXPECT_FALSE(
            LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), automatico, rotina, resumo));
        // The run commits the good orders even though it reports failure; only order 2's work is
        // undone.
        EXPECT_TRUE(resumo.confirmado);

        const BancoTeste& banco = motor.banco;
        EXPECT_FALSE(BDWinthor->emTransacao());
        // Order 2 stays blocked, its approval unstamped and its header log absent. Its log row was
        // written before the failing insert and is rolled back with the order.
        EXPECT_EQ(banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
                  (QStringList{"1|L", "2|B", "3|L"}));
        EXPECT_EQ(banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE "
                               "DTLIBERAWINTHOR IS NULL"),
                  QStringList{"2"});
        EXPECT_EQ(banco.linhas("SELECT DISTINCT NUMPED FROM KZINTEGRACAOORVALOGC ORDER BY 1"),
                  (QStringList{"1", "3"}));
        // Orders 1 and 3 reserve their 2; order 2's product keeps no reservation and its item
        // keeps QT 5.
        EXPECT_EQ(banco.linhas("SELECT CODPROD, NVL(QTRESERV, 0), (SELECT QT FROM PCPEDI "
                               "WHERE PCPEDI.CODPROD = PCEST.CODPROD) FROM PCEST ORDER BY 1"),
                  (QStringList{"1|2|2", "2|0|5", "3|2|2"}));
        const QStringList textos = motor.tela.textos();
        EXPECT_TRUE(textos.contains("ERRO no pedido 2: falha simulada"))
            << textos.join("\n").toStdString();
        EXPECT_TRUE(textos.contains("Pedido: 3. Não necessita de corte. Liberando pedido."));
        // The summary line is exactly FormatarResumoLiberacao's text for the same summary.
        EXPECT_EQ(textos.last(), FormatarResumoLiberacao(resumo));
        // The failed order is listed after the successful ones, with desfecho 4 and its error
        // text, even though it was processed between them.
        EXPECT_EQ(descrever(resumo),
                  (QStringList{"2 liberados, 0 com corte, 0 cancelados, 0 ignorados, 1 com erro, "
                               "0 itens cortados, 0 cortado",
                               "1|0|0", "3|0|0", "2|4|0|falha simulada"}));
        // Errors are joined as "Pedido N: message", followed by a fixed sentence separated by
        // "\r\r".
        EXPECT_EQ(TextoPedidosComErro(resumo),
                  "Pedido 2: falha simulada\r\rEstes pedidos continuam bloqueados; os demais "
                  "foram liberados.");
    }
}

// Orders released together read the stock as the earlier ones reserved it, though those
// reservations are written only at the group's end; the item log shows it too (before the cut on
// a cut order, after the reservation on an uncut one), and a fraction leaves no residue.
TEST(Liberacao, PedidosSeguintesVeemAReservaDosAnteriores) {
    // gerencial and reservado feed estoque; primeiro and segundo are the quantities of orders 1
    // and 2; the rest are the expected results for order 2 and the final reserve.
    struct Caso {
        double gerencial, reservado, primeiro, segundo;
        double cortadoNoSegundo, reservaFinal, reservaNoLog, disponivelNoLog;
    };
    // Case 1: 5 in stock, order 1 takes 3, order 2 sees 2 of 3 and cuts 1, final reserve 5. Its
    // log, written before the cut, shows reserve 3 and available 2. Case 2: 0.5 - 0.1 - 0.2 leaves
    // exactly 0.2 for order 2, so there is no cut; its log, after the reservation, shows 0.5 and
    // 0.
    const Caso casos[] = {
        {5, 0, 3, 3, 1, 5, 3, 2},
        {0.5, 0.1, 0.2, 0.2, 0, 0.5, 0.5, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.gerencial);
        MotorTeste motor(cadastros() + pedido(1) + item(1, 1, caso.primeiro, 1) + pedido(2) +
                         item(2, 1, caso.segundo, 1) + estoque(1, caso.gerencial, caso.reservado) +
                         totaisCabecalho());
        PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
        ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
        const BancoTeste& banco = motor.banco;
        // Each check is an SQL equality, so the database compares at column scale and a binary
        // residue would turn the expected "1" into something else.
        EXPECT_EQ(banco.linhas("SELECT COALESCE(SUM(QTCORTADA), 0) = " +
                               QString::number(caso.cortadoNoSegundo) +
                               " FROM PCCORTEI WHERE NUMPED = 2"),
                  QStringList{"1"});
        EXPECT_EQ(
            banco.linhas("SELECT QTRESERV = " + QString::number(caso.reservaFinal) + " FROM PCEST"),
            QStringList{"1"});
        EXPECT_EQ(banco.linhas(QString("SELECT QTRESERV = %1, QTDISPONIVEL = %2 FROM "
                                       "KZINTEGRACAOORVALOGI WHERE NUMPED = 2")
                                   .arg(caso.reservaNoLog)
                                   .arg(caso.disponivelNoLog)),
                  QStringList{"1|1"});
    }
}

// Binary residues of the stock, the quantities and the values decide nothing and are not stored.
TEST(Liberacao, QuantidadesEValoresNaPrecisaoDasColunas) {
    // 0.3 on hand, 0.1 reserved: exactly the 0.2 asked remains, and 0.3 ends reserved.
    MotorTeste semCorte(cadastros() + pedido(1) + item(1, 1, 0.2, 10) + estoque(1, 0.3, 0.1) +
                        totaisCabecalho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    // 0.3 on hand less 0.1 reserved meets the 0.2 asked exactly, so the search does not flag the
    // order as lacking stock.
    EXPECT_EQ(UltimaPesquisa().valor(0, "SEM_ESTOQUE").toDouble(), 0);
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina));
    EXPECT_EQ(passos(semCorte.tela),
              QStringList{"Pedido: 1. Não necessita de corte. Liberando pedido."});
    EXPECT_EQ(semCorte.banco.valor("SELECT COUNT(*) FROM PCCORTEI").toInt(), 0);
    // 0.1 + 0.2 is stored as exactly 0.3.
    EXPECT_EQ(semCorte.banco.linhas("SELECT QTRESERV = 0.3 FROM PCEST"), QStringList{"1"});

    // 0.1 available of 0.3 asked: 0.2 cut, 0.1 left; items of 0.1 and 0.2 cut in full cancel an
    // order of 0.3, leaving exactly 0 in its values.
    MotorTeste comCorte(cadastros() + pedido(1) + item(1, 1, 0.3, 1) + estoque(1, 0.1) + pedido(2) +
                        item(2, 2, 1, 0.1) + item(2, 3, 1, 0.2) + estoque(2, 0) + estoque(3, 0) +
                        totaisCabecalho() +
                        "UPDATE PCPEDC SET VLTOTAL = 0.3, VLATEND = 0.3 WHERE NUMPED = 2;");
    // Order 1 asks 0.3 with 0.1 in stock. Order 2's items (1 at 0.1 and 1 at 0.2) have no stock.
    // Its header is forced to 0.3, so subtracting the cuts must give exactly 0.
    ASSERT_TRUE(pesquisarELiberar());
    const BancoTeste& banco = comCorte.banco;
    EXPECT_EQ(banco.linhas("SELECT QT = 0.1, QTORIG = 0.3 FROM PCPEDI JOIN PCCORTEI USING "
                           "(NUMPED, CODPROD) WHERE NUMPED = 1 AND QTCORTADA = 0.2 AND "
                           "QTSEPARADA = 0.1"),
              QStringList{"1|1"});
    EXPECT_EQ(banco.linhas("SELECT QTRESERV = 0.1 FROM PCEST WHERE CODPROD = 1"), QStringList{"1"});
    // CASE yields 1 only for an exact zero and NULL otherwise, so a residue such as -2.7e-17 would
    // fail the match.
    EXPECT_EQ(
        banco.linhas("SELECT POSICAO, CASE WHEN VLTOTAL = 0 THEN 1 END, CASE WHEN VLATEND = 0 "
                     "THEN 1 END FROM PCPEDC WHERE "
                     "NUMPED = 2"),
        QStringList{"C|1|1"});
    EXPECT_EQ(banco.linhas(
                  "SELECT CASE WHEN VLTOTALDEPOIS = 0 THEN 1 END FROM KZINTEGRACAOORVALOGC WHERE "
                  "NUMPED = 2"),
              QStringList{"1"});
}

// Equal approval time and order date: the order number decides, in the search and in the run,
// whatever else the database would sort by (here the branch, first of the grouped columns).
TEST(Liberacao, EmpatesPeloNumeroDoPedido) {
    // Order 2 is inserted first and on branch '0' with its own stock row. Both orders share the
    // approval time and date and lack nothing, so only the order number can put order 1 first.
    MotorTeste motor(cadastros() + pedido(2) + item(2, 1, 4, 1) + pedido(1) + item(1, 1, 4, 1) +
                     estoque(1, 5) + totaisCabecalho() +
                     "UPDATE PCPEDC SET CODFILIAL = '0' WHERE NUMPED = 2;"
                     "INSERT INTO PCEST (CODFILIAL, CODPROD, QTESTGER) VALUES ('0', 1, 5);");
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    // The search lists order 1 first, and the log below shows the run keeping that order.
    EXPECT_EQ(UltimaPesquisa().valor(0, "NUMPED").toDouble(), 1);
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina));
    EXPECT_EQ(passos(motor.tela),
              (QStringList{"Pedido: 1. Não necessita de corte. Liberando pedido.",
                           "Pedido: 2. Não necessita de corte. Liberando pedido."}));
}

// A stop request ends the run before the next order and commits what was finished.
TEST(Liberacao, PedidoDeParadaTerminaEntrePedidos) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 2, 1) + pedido(2) + item(2, 2, 2, 1) +
                     estoque(1, 9) + estoque(2, 9) + totaisCabecalho());
    // The stop flag is raised once the bar reaches 1, which happens after order 1 finishes and
    // before order 2 starts.
    motor.tela.aoProcessarEventos = [&] { motor.tela.parar = motor.tela.posicaoProgresso == 1; };
    TResumoLiberacao resumo;
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    // A stopped run still returns true, and the summary marks it both confirmed and interrupted.
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina, resumo));
    EXPECT_TRUE(resumo.confirmado);
    EXPECT_TRUE(resumo.interrompido);
    EXPECT_EQ(resumo.liberados, 1);
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              (QStringList{"1|L", "2|B"}));
    // The interruption message counts the orders processed against those listed: 1 of 2.
    EXPECT_TRUE(motor.tela.textos().contains(
        "Execução interrompida a pedido: 1 de 2 pedidos processados; os demais continuam "
        "pendentes."));
    EXPECT_FALSE(BDWinthor->emTransacao());
}

// The preview decides as the release does and leaves nothing behind; the release then does
// what it showed. Orders: released as is, cut, cancelled, failing, listed twice.
TEST(Liberacao, SimulacaoIgualALiberacao) {
    // Order 1 is served (2 of 9) and listed twice. Order 2 cuts 3 of product 2 at 3 = 9. Order 3
    // has no stock for 2 at 7 = 14 and is cancelled. Order 4's cut row trips the trigger. Cut
    // total: 9 + 14 = 23.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 2, 1) + pedido(2) + item(2, 2, 5, 3) +
                     item(2, 3, 1, 2) + pedido(3) + item(3, 4, 2, 7) + pedido(4) +
                     item(4, 5, 3, 1) +
                     "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, "
                     "DTLIBERAORVA) VALUES (1, '2026-03-10 15:00:00');" +
                     estoque(1, 9) + estoque(2, 2) + estoque(3, 9) + estoque(4, 0) + estoque(5, 1) +
                     totaisCabecalho() +
                     BackendTeste::gatilhoFalha("BEFORE INSERT ON PCCORTEI", "falha simulada",
                                                "NEW.NUMPED = 4"));
    // A full dump of the database, compared after the preview to show it changed nothing.
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    // The preview reports order 4's trigger error, so it reaches the cut-row insert. Yet the dump,
    // the screen and the transaction state are unchanged afterwards.
    const TResumoLiberacao previa = SimularLiberacao(TUsuario::PorMatricula(*BDWinthor, 7), rotina);
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);
    EXPECT_TRUE(motor.tela.linhas.isEmpty());
    EXPECT_FALSE(BDWinthor->emTransacao());
    EXPECT_FALSE(previa.confirmado);

    TResumoLiberacao real;
    // The real run returns false because order 4 failed, but it commits the other three.
    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina, real));
    EXPECT_TRUE(real.confirmado);
    // The preview and the run agree on every counter, every order's outcome, cut value and item
    // cuts, and the error text.
    EXPECT_EQ(descrever(previa), descrever(real));
    EXPECT_EQ(
        descrever(real),
        (QStringList{"1 liberados, 1 com corte, 1 cancelados, 1 ignorados, 1 com erro, "
                     "2 itens cortados, 23 cortado",
                     "1|0|0", "1|3|0", "2|1|9|2:2/3", "3|2|14|4:0/2", "4|4|0|falha simulada"}));
}

// The preview names each product it cut as PCPRODUT describes it, a product cut in two orders in
// both; a product PCPRODUT does not have stays without a name.
TEST(Liberacao, SimulacaoDescreveOsProdutosCortados) {
    // Order 1 cuts product 2 (2 of 5) and product 10 (nothing in stock, and not in PCPRODUT).
    // Order 2 then finds product 2's stock already taken and cuts it too. Product 1 is served.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 1, 1) + item(1, 2, 5, 3) +
                     item(1, 10, 4, 1) + pedido(2) + item(2, 2, 3, 1) + estoque(1, 9) +
                     estoque(2, 2) + estoque(10, 0) + totaisCabecalho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    const TResumoLiberacao previa = SimularLiberacao(TUsuario::PorMatricula(*BDWinthor, 7), rotina);
    QStringList cortes;
    for (const TPedidoLiberado& pedido : previa.pedidos)
        for (const TItemCortado& corte : pedido.cortes)
            cortes
                << QString("%1|%2|%3").arg(pedido.numero).arg(corte.produto).arg(corte.descricao);
    // Sorting makes the check independent of the order in which the preview lists orders and cuts.
    cortes.sort();
    EXPECT_EQ(cortes, (QStringList{"1|10|", "1|2|PRODUTO H", "2|2|PRODUTO H"}));
}

// Rounding to a column's scale keeps what the column can hold: a value too large to carry the
// scale's digits comes back as it was, a small one at the scale.
TEST(Precisao, ArredondaSemEstragarValoresGrandes) {
    // Each case gives the input and what Precisao::quantidade and Precisao::valor return. In these
    // cases both functions agree.
    const struct {
        double valor, quantidade, valorMonetario;
    } casos[] = {
        {0.3 - 0.1, 0.2, 0.2},
        {-0.0000001, 0, 0},
        {99999999999999.0, 99999999999999.0, 99999999999999.0},
        {1e15, 1e15, 1e15},
        {-123456789012.5, -123456789012.5, -123456789012.5},
    };
    // 0.3 - 0.1 is not exactly 0.2 in binary but comes back as 0.2; -0.0000001 rounds to 0. Values
    // of 14 or more integer digits come back unchanged rather than being distorted by scaling.
    for (const auto& caso : casos) {
        EXPECT_EQ(Precisao::quantidade(caso.valor), caso.quantidade) << caso.valor;
        EXPECT_EQ(Precisao::valor(caso.valor), caso.valorMonetario) << caso.valor;
    }
}
