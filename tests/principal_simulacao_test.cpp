// The preview window ("Simular"), and database errors in the screens' handlers.
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "support/PrincipalTeste.h"
#include "ui/Grade.h"
#include "ui/main/uFrmExplicacaoCorte.h"
#include "ui/main/uFrmHistoricoExecucoes.h"
#include "ui/main/uFrmSimulacao.h"
#include "ui/messages/UFrmMsg.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Swaps each no-break space for an ordinary one, so the expected texts below can use plain spaces
// whether or not the formatting of amounts like "R$ 680,40" puts a no-break space in them.
QString semEspacoFixo(QString texto) {
    return texto.replace(QChar(0x00A0), QLatin1Char(' '));
}

// Builds a cut explanation whose amount reserved in this run is the sum of the earlier orders'
// reservations: explicacao(2, 7, 4, {{101, 3}}) gives reservadoExecucao 3. With estoqueReservado
// set to that same sum, the expected texts show "reservado antes desta execução 0".
TExplicacaoCorte explicacao(double produto, double estoque, double disponivel,
                            std::vector<TReservaAnterior> anteriores) {
    TExplicacaoCorte e;
    e.produto = produto;
    e.estoqueGerencial = estoque;
    e.disponivel = disponivel;
    for (const TReservaAnterior& anterior : anteriores)
        e.reservadoExecucao += anterior.quantidade;
    e.estoqueReservado = e.reservadoExecucao;
    // The move must come after the loop, which still reads `anteriores`; moved first, the sum
    // would be taken over an emptied vector.
    e.anteriores = std::move(anteriores);
    return e;
}

// Order 101 released as it is, 102 released after a cut of 6 of its 10 units of product 2
// ("ARROZ"), 103 cancelled (its one item, "FEIJAO", cut whole), 104 no longer pending when the
// run reached it.
TResumoLiberacao resumoDeQuatroPedidos() {
    // The counters agree with the four orders listed below.
    TResumoLiberacao resumo;
    resumo.liberados = 1;
    resumo.liberadosComCorte = 1;
    resumo.cancelados = 1;
    resumo.ignorados = 1;
    resumo.itensCortados = 2;
    // The cut values of 102 (6 × 113.4 = 680.4) and 103 (5 × 10 = 50); their sum, 730.4, is the
    // "R$ 730,40" the grid footer shows.
    resumo.valorCortado = 680.4 + 50;
    // Each order gives its number, a second number, its outcome, its cut items and their total
    // value. Each cut gives product, quantity ordered, served, cut, unit price, cut value,
    // explanation and description.
    resumo.pedidos = {
        {101, 1, TDesfechoPedido::Liberado, {}, 0, {}},
        {102,
         2,
         TDesfechoPedido::LiberadoComCorte,
         {{2, 10, 4, 6, 113.4, 680.4, explicacao(2, 7, 4, {{101, 3}}), "ARROZ"}},
         680.4,
         {}},
        {103,
         1,
         TDesfechoPedido::Cancelado,
         {{3, 5, 0, 5, 10, 50, explicacao(3, 0, 0, {}), "FEIJAO"}},
         50,
         {}},
        {104, 2, TDesfechoPedido::Ignorado, {}, 0, {}},
    };
    // Copies each cut's quantities into its explanation, so the explanation text ("quantidade
    // pedida 10, atendida 4, cortada 6") reports the same numbers as the grid line.
    for (TPedidoLiberado& pedido : resumo.pedidos)
        for (TItemCortado& corte : pedido.cortes) {
            corte.explicacao.quantidadePedida = corte.quantidadeOriginal;
            corte.explicacao.quantidadeServida = corte.quantidadeServida;
            corte.explicacao.quantidadeCortada = corte.quantidadeCortada;
        }
    return resumo;
}

} // namespace

// One grid line per order without a cut and one per cut item, with the explanation text in the
// last column.
TEST(Simulacao, JanelaMostraCadaPedidoECadaItemCortadoComAsCoresDoCorte) {
    const TResumoLiberacao resumo = resumoDeQuatroPedidos();
    TFrmSimulacao janela(resumo);
    EXPECT_EQ(janela.windowTitle(), "Simulação da liberação");
    EXPECT_EQ(janela.findChild<QLabel*>(QStringLiteral("lblResumo"))->text(),
              FormatarResumoLiberacao(resumo));

    TGrade* grade = janela.grdSimulacao();
    EXPECT_EQ(semEspacoFixo(PrincipalTeste::linhas(grade).join(QLatin1Char('\n'))),
              "101|1|Liberado|||||||||\n"
              "102|2|Liberado com corte|2|ARROZ|10|4|6|R$ 680,40|R$ 113,40||Estoque 7, bloqueado "
              "0, reservado antes desta execução 0; nesta execução: pedido 101 reservou 3; "
              "disponível para este pedido 4\n"
              "103|1|Cancelado|3|FEIJAO|5|0|5|R$ 50,00|R$ 10,00||Estoque 0, bloqueado 0, reservado "
              "antes desta execução 0; nesta execução: nenhum pedido anterior reservou este "
              "produto; disponível para este pedido 0\n"
              "104|2|Ignorado (não está mais pendente)|||||||||");
    const QAbstractItemModel* modelo = grade->visao()->model();
    // Column 2 holds the outcome: blue for orders released whole or no longer pending, red for an
    // order released with a cut and for a cancelled one.
    const QColor cores[] = {Qt::blue, Qt::red, Qt::red, Qt::blue};
    for (int linha = 0; linha < 4; ++linha)
        EXPECT_EQ(modelo->index(linha, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
                  cores[linha])
            << linha;
    // Footer column 0 counts orders (4) and column 8 adds up the cut values.
    EXPECT_EQ(grade->textoResumo(0), "4");
    EXPECT_EQ(semEspacoFixo(grade->textoResumo(8)), "R$ 730,40");
    EXPECT_NE(janela.findChild<QPushButton*>(QStringLiteral("btnExportarSimulacao")), nullptr);
}

// A second cut on order 102 (product 5) makes five grid lines. The footer still counts 4, so it
// counts orders, not lines.
TEST(Simulacao, RodapeContaPedidosEMostraOValorCortadoNoTamanhoNormal) {
    TResumoLiberacao resumo = resumoDeQuatroPedidos();
    TItemCortado outro = resumo.pedidos[1].cortes[0];
    outro.produto = 5;
    resumo.pedidos[1].cortes.push_back(outro);
    TFrmSimulacao janela(resumo);
    // At this size the cut value column must end inside the visible viewport, with no horizontal
    // scrolling needed to read it.
    janela.resize(1160, 560); // its own size, on a screen as wide as it
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    TGrade* grade = janela.grdSimulacao();
    ASSERT_EQ(grade->visao()->model()->rowCount(), 5) << "two lines for the order of two cuts";
    EXPECT_EQ(grade->textoResumo(0), "4");
    const QHeaderView* titulos = grade->visao()->horizontalHeader();
    // Column 8 is the cut value column; the header text is checked so the position test below
    // measures the right column.
    const int colunaCorte = 8;
    EXPECT_EQ(titulos->model()->headerData(colunaCorte, Qt::Horizontal).toString(), "VL. CORTE");
    EXPECT_LE(titulos->sectionViewportPosition(colunaCorte) + titulos->sectionSize(colunaCorte),
              grade->visao()->viewport()->width());
}

// On a screen narrower than the preview (the test platform's is 800 × 600), the preview and the
// run history open within it, so their totals and "Fechar" can be reached.
TEST(Simulacao, JanelasLargasCabemNaTela) {
    const TResumoLiberacao resumo = resumoDeQuatroPedidos();
    TFrmSimulacao simulacao(resumo);
    PrincipalTeste t;
    TFrmHistoricoExecucoes historico(*t.executor);
    for (QWidget* janela : std::initializer_list<QWidget*>{&simulacao, &historico}) {
        const QRect tela = janela->screen()->availableGeometry();
        // Without a screen narrower than the windows, the containment checks below would pass
        // trivially.
        ASSERT_LT(tela.width(), 1100) << "the test needs a screen narrower than the windows";
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela));
        // The whole frame, title bar included, must lie in the available area, and so must every
        // button, so the footer and "Fechar" stay reachable.
        EXPECT_TRUE(tela.contains(janela->frameGeometry()))
            << janela->metaObject()->className() << ' ' << janela->frameGeometry().width();
        for (QPushButton* botao : janela->findChildren<QPushButton*>())
            EXPECT_TRUE(tela.contains(QRect(botao->mapToGlobal(QPoint()), botao->size())))
                << botao->objectName().toStdString();
        // Closed before the next window is shown, so each one is measured alone.
        janela->close();
    }
}

// A cut line opens its explanation, with a grid row per earlier order of the run; a line
// without a cut opens nothing.
TEST(Simulacao, LinhaDeCorteAbreAExplicacao) {
    TFrmSimulacao janela(resumoDeQuatroPedidos());
    QString texto;
    QStringList linhas;
    // Answers each modal window the test opens: it records the explanation's text and grid rows,
    // then closes the window so the modal call returns.
    ModaisTeste modais([&](QWidget* aberta) {
        auto* explicacao = qobject_cast<TFrmExplicacaoCorte*>(aberta);
        ASSERT_NE(explicacao, nullptr);
        texto = explicacao->texto();
        linhas = PrincipalTeste::linhas(explicacao->grdExplicacao());
        explicacao->close();
    });
    const auto* botao = janela.findChild<QPushButton*>(QStringLiteral("btnExplicarCorte"));
    // Row 0 is order 101, released whole. The button is disabled, and calling its handler directly
    // still opens nothing.
    janela.grdSimulacao()->irParaLinha(0);
    EXPECT_FALSE(botao->isEnabled()) << "a line without a cut has nothing to explain";
    janela.btnExplicarCorteClick();
    EXPECT_TRUE(modais.vistas.isEmpty());

    janela.grdSimulacao()->irParaLinha(1);
    EXPECT_TRUE(botao->isEnabled());
    // Row 1 is order 102's cut; a double-click opens its explanation just as the button would.
    emit janela.grdSimulacao()->duploClique();
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].titulo, "Explicação do corte: pedido 102");
    EXPECT_EQ(texto, "Produto 2 (quantidade pedida 10, atendida 4, cortada 6): Estoque 7, "
                     "bloqueado 0, reservado antes desta execução 0; nesta execução: pedido 101 "
                     "reservou 3; disponível para este pedido 4.");
    // One row for the earlier order of the run, 101, which reserved 3 of product 2.
    EXPECT_EQ(linhas, QStringList{"102|2|10|4|6|7|0|0|0|3|101|3|4"});
}

// A database error in work the window asked of the engine reaches the default error box with the
// database's own message; the window stays as it was, ready for the next click.
TEST(Simulacao, ErroDoBancoNumTratadorVaiParaACaixaPadraoEAJanelaContinua) {
    PrincipalTeste t(Fixtura::cadastros() + Fixtura::pedido(101) + Fixtura::item(101, 1, 1, 1));
    t.janela->_irParaExecuaoManual();
    // Dropping a table the search reads makes the next database access fail inside the click
    // handler.
    t.motor.banco.executar(QStringLiteral("DROP TABLE PCCLIENT;"));
    ModaisTeste modais;
    t.achar<QPushButton>(QStringLiteral("btnPesquisar"))->click();
    t.aguardar();
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].icone, QMessageBox::Critical);
    EXPECT_TRUE(modais.vistas[0].texto.contains(QStringLiteral("PCCLIENT")))
        << modais.vistas[0].texto.toStdString();
    EXPECT_TRUE(t.janela->isVisible());
    EXPECT_TRUE(t.achar(QStringLiteral("btnPesquisar"))->isEnabled());
    // The handler's wait cursor must be restored on the error path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor left behind";
}

// "Simular" runs the release the button would run and writes nothing, each cut line with its
// product's description; the release that follows on the same database does what the preview
// showed: the same outcome per order, the same cut items and quantities, the same summary.
TEST(Simulacao, SimularMostraOQueALiberacaoFazENaoGravaNada) {
    // 101 takes 10 of 50 units and is released whole. 102 asks for 10 of product 2 with 4 in
    // stock, so 6 are cut; its product 3 (2 of 9) is served whole. 103's only product has no
    // stock, so it is cancelled.
    PrincipalTeste t(Fixtura::cadastros() + Fixtura::pedido(101) +
                     Fixtura::item(101, 1, 10, 100.5) + Fixtura::estoque(1, 50) +
                     Fixtura::pedido(102) + Fixtura::item(102, 2, 10, 113.4) +
                     Fixtura::item(102, 3, 2, 7) + Fixtura::estoque(2, 4) + Fixtura::estoque(3, 9) +
                     Fixtura::pedido(103) + Fixtura::item(103, 4, 5, 10) + Fixtura::estoque(4, 0) +
                     Fixtura::totaisCabecalho());
    // A snapshot of everything a release could write: headers, items, stock reservations, the cut
    // count and the log count. Any write by the preview changes it.
    const QString estado =
        QStringLiteral("SELECT 'C', NUMPED, POSICAO, VLTOTAL FROM PCPEDC UNION ALL "
                       "SELECT 'I', NUMPED, CODPROD, QT FROM PCPEDI UNION ALL "
                       "SELECT 'E', CODPROD, QTRESERV, QTESTGER FROM PCEST UNION ALL "
                       "SELECT 'X', COUNT(*), 0, 0 FROM PCCORTEI UNION ALL "
                       "SELECT 'L', COUNT(*), 0, 0 FROM KZINTEGRACAOORVALOGC ORDER BY 1, 2, 3");
    const QStringList antes = t.motor.banco.linhas(estado);
    t.janela->_irParaExecuaoManual();
    t.clicar(QStringLiteral("btnPesquisar"));

    QStringList previstas;
    QString resumoPrevisto;
    {
        // Gone before the messages below, which their own seam answers: on Windows its timer
        // could reach their dialogs first.
        ModaisTeste modais([&](QWidget* janela) {
            auto* simulacao = qobject_cast<TFrmSimulacao*>(janela);
            ASSERT_NE(simulacao, nullptr)
                << janela->metaObject()->className() << ": " << janela->windowTitle().toStdString();
            previstas = PrincipalTeste::linhas(simulacao->grdSimulacao());
            resumoPrevisto = simulacao->findChild<QLabel*>(QStringLiteral("lblResumo"))->text();
            simulacao->close();
        });
        t.clicar(QStringLiteral("btnSimular"));
        ASSERT_EQ(modais.vistas.size(), 1);
        EXPECT_EQ(modais.vistas[0].titulo, "Simulação da liberação");
    }
    // Compared right after the preview, before the real release below changes the database.
    EXPECT_EQ(t.motor.banco.linhas(estado), antes) << "the preview wrote nothing";
    EXPECT_TRUE(t.linhasLog().isEmpty()) << "nor wrote to the execution log";
    EXPECT_EQ(semEspacoFixo(previstas.join(QLatin1Char('\n'))),
              "101|1|Liberado|||||||||\n"
              "102|1|Liberado com corte|2|PRODUTO H|10|4|6|R$ 680,40|R$ 113,40||Estoque 4, "
              "bloqueado 0, reservado antes desta execução 0; nesta execução: nenhum pedido "
              "anterior reservou este produto; disponível para este pedido 4\n"
              "103|1|Cancelado|4|PRODUTO F|5|0|5|R$ 50,00|R$ 10,00||Estoque 0, bloqueado 0, "
              "reservado antes desta execução 0; nesta execução: nenhum pedido anterior reservou "
              "este produto; disponível para este pedido 0");

    MensagensTeste mensagens(RespostaSim);
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));
    ASSERT_EQ(mensagens.mostradas.size(), 2);
    // Keeps the text up to the second ';', dropping what follows, which need not match between the
    // preview and the real run.
    const auto semDuracao = [](const QString& resumo) { return resumo.section(u';', 0, 1); };
    // The second message's text after its first "\r\r" is compared with the preview's summary
    // label.
    EXPECT_EQ(semDuracao(mensagens.mostradas[1].texto.section(QStringLiteral("\r\r"), 1)),
              semDuracao(resumoPrevisto));
    // The outcomes the preview showed: 101 and 102 released, 103 cancelled. Below are the same cut
    // items and quantities.
    EXPECT_EQ(t.motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              QStringList({"101|L", "102|L", "103|C"}));
    EXPECT_EQ(t.motor.banco.linhas("SELECT NUMPED, CODPROD, QTCORTADA FROM PCCORTEI "
                                   "ORDER BY NUMPED, CODPROD"),
              QStringList({"102|2|6", "103|4|5"}));
}

// Rows chosen in the grid: "Simular" previews those, as "Liberar selecionados" would release
// them; with none chosen it previews the whole list.
TEST(Simulacao, ComLinhasEscolhidasSimulaSoElas) {
    PrincipalTeste t(Fixtura::cadastros() + Fixtura::pedido(101) +
                     Fixtura::item(101, 1, 10, 100.5) + Fixtura::estoque(1, 50) +
                     Fixtura::pedido(102) + Fixtura::item(102, 2, 10, 113.4) +
                     Fixtura::estoque(2, 4) + Fixtura::totaisCabecalho());
    t.janela->_irParaExecuaoManual();
    t.clicar(QStringLiteral("btnPesquisar"));
    TGrade* grade = t.achar<TGrade>(QStringLiteral("grdPedidos"));
    // Runs "Simular" and returns the order number (first field) of each preview line. Any other
    // modal that opens is closed unread.
    const auto simulados = [&] {
        QStringList pedidos;
        ModaisTeste modais([&](QWidget* janela) {
            if (auto* simulacao = qobject_cast<TFrmSimulacao*>(janela))
                for (const QString& linha : PrincipalTeste::linhas(simulacao->grdSimulacao()))
                    pedidos << linha.section(u'|', 0, 0);
            janela->close();
        });
        t.clicar(QStringLiteral("btnSimular"));
        return pedidos;
    };
    // With no selection, the preview covers every listed order.
    grade->visao()->clearSelection();
    EXPECT_EQ(simulados(), QStringList({"101", "102"}));
    grade->visao()->selectRow(1);
    // The chosen order's number is read from column 3 of grid row 1 rather than assumed, since the
    // grid's order is the window's.
    const QString escolhido = PrincipalTeste::linhas(grade).value(1).section(u'|', 3, 3);
    EXPECT_EQ(simulados(), QStringList{escolhido});
}
