// The log screen and the item-log window.
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "support/PastaTemporaria.h"
#include "support/PrincipalTeste.h"
#include "ui/ExportacaoGrade.h"
#include "ui/Grade.h"
#include "ui/main/CampoData.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/FaixasGrade.h"
#include "ui/main/uFrmHistoricoExecucoes.h"
#include "ui/main/uFrmLogItens.h"
#include "ui/main/uFrmPrincipal.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds one INSERT for a header row of the release log, ending in ";\n" so that calls can be
// joined into one fixture script. The operator is always 7, the replacement cost goes from 10 to
// 8, and the item count stays at 3. Only the order, the date, the two totals and the cut flag
// vary.
QString registroLog(int pedido, const char* data, const char* corte, double totalAntes,
                    double totalDepois) {
    return QStringLiteral("INSERT INTO KZINTEGRACAOORVALOGC (NUMPED, DATA, CODUSUARIO, "
                          "VLTOTALANTES, VLTOTALDEPOIS, VLCUSTOREPANTES, VLCUSTOREPDEPOIS, "
                          "NUMITENSANTES, NUMITENSDEPOIS, CORTE) "
                          "VALUES (%1, '%2', 7, %3, %4, 10, 8, 3, 3, '%5');\n")
        .arg(pedido)
        .arg(QString::fromLatin1(data))
        .arg(totalAntes)
        .arg(totalDepois)
        .arg(QString::fromLatin1(corte));
}

// Builds one INSERT for an item row of the release log. The before and after quantities are passed
// as text and go in unquoted, so "NULL" gives an item with no after quantity. Price, total stock
// and available stock are the same on every row.
QString itemLog(int pedido, int produto, const char* antes, const char* depois) {
    return QStringLiteral("INSERT INTO KZINTEGRACAOORVALOGI (NUMPED, CODPROD, QTPEDANTES, "
                          "QTPEDDEPOIS, PVENDAPED, QTESTGER, QTDISPONIVEL) "
                          "VALUES (%1, %2, %3, %4, 12.5, 1500, 4);\n")
        .arg(pedido)
        .arg(produto)
        .arg(QString::fromLatin1(antes), QString::fromLatin1(depois));
}

// Order 401 was cut (products 1 cut to 4 and 3 left without an after quantity), order 402
// was not, order 403 has no item rows. Products sort by description in reverse code order.
QString tresLiberacoes() {
    // The first three strings give each order position "L". The log rows of 401 and 402 are dated
    // 10/03 and the row of 403 is dated 09/03, so a search of 10/03 finds two rows. Reaching 403
    // needs the start date moved back.
    return Fixtura::cadastros() + Fixtura::pedido(401, "2026-03-10 07:00:00", "L") +
           Fixtura::pedido(402, "2026-03-10 07:00:00", "L") +
           Fixtura::pedido(403, "2026-03-09 07:00:00", "L") +
           registroLog(401, "2026-03-10 08:15:00", "S", 1000, 640) +
           registroLog(402, "2026-03-10 09:30:00", "N", 50, 50) +
           registroLog(403, "2026-03-09 17:00:00", "N", 0, 0) + itemLog(401, 1, "10", "4") +
           itemLog(401, 2, "10", "10") + itemLog(401, 3, "5", "NULL") + itemLog(402, 4, "3", "3");
}

// The grid on the log page, found by its object name.
TGrade* gradeLog(const PrincipalTeste& t) {
    return t.achar<TGrade>(QStringLiteral("cxGrid1"));
}

// Reads the foreground brush of one cell. A cell with no foreground role gives a default brush, so
// the "not coloured" checks test whether the role is valid instead of testing the colour.
QColor corDoTexto(const QAbstractItemModel* modelo, int linha, int coluna = 0) {
    return modelo->index(linha, coluna).data(Qt::ForegroundRole).value<QBrush>().color();
}

// Opens the log page and searches with its fields as they are.
void pesquisarLog(const PrincipalTeste& t) {
    t.janela->_irParaLog();
    t.clicar(QStringLiteral("btnPesquisarLog"));
}

// visualRect is in viewport coordinates, so the double click goes to the viewport at the centre of
// the row's first cell.
void duploCliqueNaLinha(TGrade* grade, int linha) {
    QTableView* visao = grade->visao();
    const QRect area = visao->visualRect(visao->model()->index(linha, 0));
    QTest::mouseDClick(visao->viewport(), Qt::LeftButton, {}, area.center());
}

} // namespace

// The item log lists the products as a dictionary does, accented letters with their plain ones,
// and says of each whether it was cut, a column the exports write (the grid shows it in red).
TEST(PrincipalLog, ItensEmOrdemDeDicionarioComAColunaCortado) {
    // The descriptions become 1 SARDINHA, 2 ÁGUA and 3 BISCOITO. Order 401 has product 1 cut from
    // 10 to 4, product 2 left at 10 and product 3 going from 5 to NULL. Sorted as a dictionary,
    // that reads ÁGUA/N, BISCOITO/S, SARDINHA/S.
    PrincipalTeste t(tresLiberacoes() +
                     "UPDATE PCPRODUT SET DESCRICAO = CASE CODPROD WHEN 1 THEN 'SARDINHA' "
                     "WHEN 2 THEN 'ÁGUA' WHEN 3 THEN 'BISCOITO' ELSE DESCRICAO END;\n");
    pesquisarLog(t);
    QStringList produtos;
    QStringList cortados;
    bool cortadoExportado = false;
    // The callback runs while the item window is open, so the values are copied out before it
    // closes.
    t.aoAbrirLogItens([&](TFrmLogItens* itens) {
        const QAbstractItemModel* modelo = itens->grdLog()->visao()->model();
        const auto* colunas = PrincipalTeste::colunasDe(modelo);
        const int cortado = colunas->coluna(QStringLiteral("CORTADO"));
        for (int linha = 0; linha < modelo->rowCount(); ++linha) {
            produtos << modelo->index(linha, colunas->coluna(QStringLiteral("PRODUT")))
                            .data()
                            .toString();
            cortados << modelo->index(linha, cortado).data().toString();
        }
        // The column must be hidden in the view and still flagged by PapelExportarOculta, which is
        // what makes the exports write it.
        cortadoExportado =
            itens->grdLog()->visao()->isColumnHidden(cortado) &&
            modelo->headerData(cortado, Qt::Horizontal, PapelExportarOculta).toBool();
    });
    // Row 0 is order 401. aguardar runs before the collected values are checked.
    duploCliqueNaLinha(gradeLog(t), 0);
    t.aguardar();
    EXPECT_EQ(produtos, QStringList({"ÁGUA", "BISCOITO", "SARDINHA"}));
    EXPECT_EQ(cortados, QStringList({"N", "S", "S"}));
    EXPECT_TRUE(cortadoExportado);
}

// "TEVE CORTE" is S for a cut order and for one the release cancelled, every item cut: the
// situation beside it tells them apart.
TEST(PrincipalLog, SituacaoSeparaPedidoCanceladoDoCortado) {
    // Order 404 is flagged as cut like 401, but its order is in position "C" and has no items left
    // after the release. The expected situations tell the two apart: LIBERADO COM CORTE for 401
    // and CANCELADO for 404. Order 403 is missing because it is dated the day before.
    PrincipalTeste t(tresLiberacoes() + Fixtura::pedido(404, "2026-03-10 07:00:00", "C") +
                     registroLog(404, "2026-03-10 10:00:00", "S", 300, 0) +
                     "UPDATE KZINTEGRACAOORVALOGC SET NUMITENSDEPOIS = 0 WHERE NUMPED = 404;\n");
    pesquisarLog(t);
    const QAbstractItemModel* modelo = gradeLog(t)->visao()->model();
    const auto* colunas = PrincipalTeste::colunasDe(modelo);
    const int numero = colunas->coluna(QStringLiteral("NUMPED"));
    const int situacao = colunas->coluna(QStringLiteral("SITUACAO"));
    EXPECT_EQ(modelo->headerData(situacao, Qt::Horizontal).toString(), "SITUAÇÃO");
    QStringList situacoes;
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        situacoes << modelo->index(linha, numero).data().toString() + QLatin1Char('|') +
                         modelo->index(linha, situacao).data().toString();
    // Rows come in order-number order. Order 402 has cut flag N and shows LIBERADO.
    EXPECT_EQ(situacoes, QStringList({"401|LIBERADO COM CORTE", "402|LIBERADO", "404|CANCELADO"}));
}

TEST(PrincipalLog, PesquisaListaAsLiberacoesDoDiaComCoresTitulosERodape) {
    PrincipalTeste t(tresLiberacoes());
    // Collects any message box, so an empty list means the search found rows without warning.
    MensagensTeste mensagens;
    pesquisarLog(t);
    EXPECT_TRUE(mensagens.mostradas.isEmpty());

    TGrade* grade = gradeLog(t);
    const QStringList linhas = PrincipalTeste::linhas(grade);
    ASSERT_EQ(linhas.size(), 2);
    // The joined row is order, date as dd/MM/yyyy hh:mm:ss, operator code and name, customer code
    // and name, then the cut flag.
    EXPECT_TRUE(linhas[0].startsWith("401|10/03/2026 08:15:00|7|OPERADOR TESTE|1|CLIENTE UM|S|"))
        << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith("402|10/03/2026 09:30:00|")) << linhas[1].toStdString();

    const QAbstractItemModel* modelo = grade->visao()->model();
    // Every column of a row has the same colour: red for the cut order 401, blue for 402.
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        EXPECT_EQ(corDoTexto(modelo, 0, coluna), QColor(Qt::red));
        EXPECT_EQ(corDoTexto(modelo, 1, coluna), QColor(Qt::blue));
    }
    const auto* colunas = PrincipalTeste::colunasDe(modelo);
    // The footer of the order column counts the rows.
    EXPECT_EQ(grade->textoResumo(colunas->coluna(QStringLiteral("NUMPED"))), "2");
    const QModelIndex total = modelo->index(0, colunas->coluna(QStringLiteral("VLTOTALANTES")));
    // The currency text may hold a non-breaking space, which is replaced before comparing. A total
    // of 1000 must read "R$ 1.000,00".
    EXPECT_EQ(total.data().toString().replace(QChar(0x00A0), QLatin1Char(' ')), "R$ 1.000,00");

    const struct {
        const char* campo;
        const char* titulo;
    } titulos[] = {
        {"DATA", "DATA LIBERAÇÃO"},
        {"CLIENTE", "CLIENTE"},
        {"CORTE", "TEVE CORTE"},
        {"VLATENDDEPOIS", "VL. ATEND. DEPOIS"},
        {"VLCUSTOREPANTES", "VL. CUSTO REP. ANTES"},
        {"VLCUSTOREPDEPOIS", "VL. CUSTO REP, DEPOIS"},
        {"TOTPESODEPOIS", "TOT. PESO DEPOIS"},
    };
    for (const auto& titulo : titulos)
        EXPECT_EQ(
            modelo->headerData(colunas->coluna(QString::fromLatin1(titulo.campo)), Qt::Horizontal),
            QString::fromUtf8(titulo.titulo));
    // The count includes the situation column, which the grid adds to the log's own columns.
    EXPECT_EQ(modelo->columnCount(), 26) << "the log's 25 columns and the situation";
}

TEST(PrincipalLog, PesquisaSemResultadoAvisaUmaVezEAGradeFicaVazia) {
    PrincipalTeste t(tresLiberacoes());
    const struct {
        const char* campo;
        const char* valor;
    } casos[] = {
        {"mskNumeroLog", "999"},
        {"btnEdtCodRCALog", "999"},
    };
    t.janela->_irParaLog();
    // Each case fills one filter with 999. Clearing it at the end leaves the next case testing
    // only its own field.
    for (const auto& caso : casos) {
        t.campo(QString::fromLatin1(caso.campo))->setText(QString::fromLatin1(caso.valor));
        // A fresh collector for each case, so exactly one warning per search is asserted.
        MensagensTeste mensagens;
        t.clicar(QStringLiteral("btnPesquisarLog"));
        ASSERT_EQ(mensagens.mostradas.size(), 1) << caso.campo;
        EXPECT_EQ(mensagens.mostradas[0].texto, "Nenhum registro encontrado");
        EXPECT_EQ(mensagens.mostradas[0].titulo, "Atenção");
        EXPECT_EQ(gradeLog(t)->visao()->model()->rowCount(), 0);
        t.campo(QString::fromLatin1(caso.campo))->clear();
    }
}

TEST(PrincipalLog, VerItensSemPesquisaOuSemLinhasNaoFazNada) {
    PrincipalTeste t(tresLiberacoes());
    t.janela->_irParaLog();
    // With nothing searched, both the button and the double click on the empty grid must leave
    // frmLogItens null.
    t.clicar(QStringLiteral("btnVerItensLog"));
    duploCliqueNaLinha(gradeLog(t), 0);
    t.aguardar();
    EXPECT_EQ(t.janela->frmLogItens(), nullptr);

    t.campo(QStringLiteral("mskNumeroLog"))->setText(QStringLiteral("999"));
    // Absorbs the "nothing found" box of the empty search that follows.
    MensagensTeste mensagens;
    t.clicar(QStringLiteral("btnPesquisarLog"));
    t.clicar(QStringLiteral("btnVerItensLog"));
    EXPECT_EQ(t.janela->frmLogItens(), nullptr);
}

TEST(PrincipalLog, JanelaDeItensMostraCortesEmVermelhoEEReusadaParaOutroPedido) {
    PrincipalTeste t(tresLiberacoes());
    pesquisarLog(t);
    TGrade* grade = gradeLog(t);

    QStringList primeira;
    // The checks run while the modal window is open. A failure here is reported but does not stop
    // the test.
    t.aoAbrirLogItens([&](TFrmLogItens* itens) {
        EXPECT_TRUE(itens->isModal());
        EXPECT_TRUE(itens->windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(itens->windowTitle(), "Log");
        TGrade* gradeItens = itens->grdLog();
        // Row 0 of order 401 is product 3, which has an empty after quantity. A selection on it
        // would paint over its red.
        EXPECT_FALSE(gradeItens->visao()->selectionModel()->hasSelection())
            << "a selected first row would hide the red of a cut item";
        primeira = PrincipalTeste::linhas(gradeItens);
        const QAbstractItemModel* modelo = gradeItens->visao()->model();
        // Row 0 (product 3, 5 to empty) is red. Row 1 (product 2, 10 to 10) has no foreground. Row
        // 2 (product 1, 10 to 4) is red in every column.
        EXPECT_EQ(corDoTexto(modelo, 0), QColor(Qt::red)) << "one quantity empty";
        EXPECT_FALSE(modelo->index(1, 5).data(Qt::ForegroundRole).isValid()) << "not cut";
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
            EXPECT_EQ(corDoTexto(modelo, 2, coluna), QColor(Qt::red)) << "cut from 10 to 4";
        const auto* colunas = PrincipalTeste::colunasDe(modelo);
        EXPECT_TRUE(gradeItens->visao()->isColumnHidden(colunas->coluna("NUMPED")));
        EXPECT_TRUE(
            modelo->headerData(colunas->coluna("NUMPED"), Qt::Horizontal, PapelExportarOculta)
                .toBool())
            << "the exports write the order's number on every item";
        EXPECT_EQ(gradeItens->textoResumo(colunas->coluna("CODPROD")), "3");
        EXPECT_EQ(modelo->headerData(colunas->coluna("QTDISPONIVEL"), Qt::Horizontal).toString(),
                  "QTD. ESTOQUE DISPONÍVEL");
        const auto* faixas = itens->findChild<TFaixasGrade*>();
        ASSERT_NE(faixas, nullptr);
        QStringList titulos;
        for (const auto& faixa : faixas->faixas())
            titulos << faixa.titulo;
        EXPECT_EQ(titulos, QStringList({"Dados básicos", "Informações do item no pedido",
                                        "Informações do estoque do item no momento da "
                                        "avaliação"}));
        // Emitting exportada with a path stands for an export saved from this window. The second
        // opening must show no saved file.
        emit gradeItens->exportada(QDir::temp().filePath(QStringLiteral("itens.xlsx")));
    });
    // The button opens the items of the current row, which after the search is order 401.
    t.clicar(QStringLiteral("btnVerItensLog"));
    ASSERT_EQ(primeira.size(), 3);
    // Rows read product code|description|before|after, with the NULL after quantity shown as
    // nothing.
    EXPECT_TRUE(primeira[0].startsWith("3|PRODUTO G|5||"));
    EXPECT_TRUE(primeira[2].startsWith("1|PRODUTO I|10|4|"));
    TFrmLogItens* janelaItens = t.janela->frmLogItens();
    ASSERT_NE(janelaItens, nullptr);
    // Once closed, the window is hidden but kept, so the next opening can reuse it.
    EXPECT_FALSE(janelaItens->isVisible());

    QStringList segunda;
    t.aoAbrirLogItens([&](TFrmLogItens* itens) {
        // The same pointer shows the window was reused rather than rebuilt.
        EXPECT_EQ(itens, janelaItens);
        segunda = PrincipalTeste::linhas(itens->grdLog());
        EXPECT_TRUE(itens->findChild<QLabel*>(QStringLiteral("lblArquivoSalvo"))->text().isEmpty())
            << "the file saved was the other order's";
        EXPECT_FALSE(
            itens->grdLog()->visao()->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
    });
    // Row 1 is order 402, whose one item went from 3 to 3 and is therefore not coloured.
    duploCliqueNaLinha(grade, 1);
    t.aguardar();
    ASSERT_EQ(segunda.size(), 1);
    EXPECT_TRUE(segunda[0].startsWith("4|PRODUTO F|3|3|"));
    // Closing the item window does not reload or clear the log grid.
    EXPECT_EQ(PrincipalTeste::linhas(grade).size(), 2) << "the same list after closing";
}

TEST(PrincipalLog, EnterNumaLinhaAbreSeusItensComoODuploClique) {
    PrincipalTeste t(tresLiberacoes());
    pesquisarLog(t);
    TGrade* grade = gradeLog(t);
    // Makes order 402 current, so Return must open its items just as the double click does.
    grade->irParaLinha(1);
    QStringList linhas;
    t.aoAbrirLogItens(
        [&](TFrmLogItens* itens) { linhas = PrincipalTeste::linhas(itens->grdLog()); });
    QTest::keyClick(grade->visao(), Qt::Key_Return);
    t.aguardar();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].startsWith("4|PRODUTO F|3|3|"));
}

TEST(PrincipalLog, PedidoSemItensMostraAGradeVaziaComContagemZero) {
    PrincipalTeste t(tresLiberacoes());
    t.janela->_irParaLog();
    // Order 403 is dated 09/03. The number filter alone would miss it, so the start date moves to
    // that day too.
    t.campo(QStringLiteral("mskNumeroLog"))->setText(QStringLiteral("403"));
    t.achar<TCampoData>(QStringLiteral("dtLogInicial"))->definirData({2026, 3, 9});
    t.clicar(QStringLiteral("btnPesquisarLog"));
    // Starting at -1 makes the check fail if the window never opens.
    int linhas = -1;
    QString contagem;
    t.aoAbrirLogItens([&](TFrmLogItens* itens) {
        linhas = itens->grdLog()->visao()->model()->rowCount();
        contagem = itens->grdLog()->textoResumo(1);
        EXPECT_EQ(itens->grdLog()->textoVazio(), "Sem dados a serem exibidos");
    });
    t.clicar(QStringLiteral("btnVerItensLog"));
    EXPECT_EQ(linhas, 0);
    EXPECT_EQ(contagem, "0");
}

TEST(PrincipalLog, OResultadoContinuaAoSairEVoltar) {
    PrincipalTeste t(tresLiberacoes());
    pesquisarLog(t);
    // Leaving by the back button and coming back must keep the earlier result.
    t.clicar(QStringLiteral("btnVoltarMenu3"));
    t.janela->_irParaLog();
    EXPECT_EQ(PrincipalTeste::linhas(gradeLog(t)).size(), 2);
}

namespace {

// Why product 1 of order 401 was cut, as the release keeps it: two earlier orders of its run.
QString explicacao401(int ordem, int anterior, int quantidade) {
    // Builds one explanation row for product 1 of order 401. It holds stock 14, blocked 2,
    // reserved before the run 3 and available 4, plus one earlier order of the run and what it
    // reserved. With earlier orders of 4 and 1, the figures close: 14-2-3-4-1=4.
    return QStringLiteral("INSERT INTO KZINTEGRACAOORVALOGCORTE (IDEXECUCAO, NUMPED, CODPROD, "
                          "NUMSEQ, DATA, QTPEDIDA, QTSERVIDA, QTCORTADA, QTESTGER, QTRESERV, "
                          "QTBLOQUEADA, QTPENDENTE, QTRESERVANTES, QTRESERVEXECUCAO, "
                          "QTSERVIDAPEDIDO, QTDISPONIVEL, ORDEMANTERIOR, NUMPEDANTERIOR, "
                          "QTANTERIOR) VALUES ('e1', 401, 1, 1, '2026-03-10 08:15:00', 10, 4, 6, "
                          "14, 8, 2, 0, 3, 5, 0, 4, %1, %2, %3);\n")
        .arg(ordem)
        .arg(anterior)
        .arg(quantidade);
}

// The explanation line under the item grid for each row, top to bottom.
QStringList explicacoesDasLinhas(const PrincipalTeste& t, TFrmLogItens* itens) {
    QStringList textos;
    // The explanation label follows the current row, so each row is made current in turn, with a
    // wait, before its text is read.
    for (int linha = 0; linha < itens->grdLog()->visao()->model()->rowCount(); ++linha) {
        itens->grdLog()->irParaLinha(linha);
        t.aguardar();
        textos << itens->findChild<QLabel*>(QStringLiteral("lblExplicacaoCorte"))->text();
    }
    return textos;
}

} // namespace

// A cut item shows why it was cut under the grid; an item without a cut shows nothing, and a cut
// the database kept no explanation for says so.
TEST(PrincipalLog, ItemCortadoMostraAExplicacaoDoCorte) {
    struct Caso {
        QString extra;
        QStringList esperadas; // rows: product 3 (cut, none kept), 2 (not cut), 1 (cut)
    };
    const QString semRegistro = "Explicação do corte não disponível: o item foi liberado antes de "
                                "o banco de dados guardar as explicações.";
    const QString semTabela = "Explicação do corte não disponível: este banco de dados ainda não "
                              "tem a tabela KZINTEGRACAOORVALOGCORTE.";
    // The first case keeps two explanations for product 1 only. Product 3 was cut with no
    // explanation kept, and product 2, which was not cut, shows nothing. The second case drops the
    // table, so both cut items report the missing table.
    const Caso casos[] = {
        {explicacao401(1, 1001, 4) + explicacao401(2, 1002, 1),
         {semRegistro, "",
          "Corte do produto 1: Estoque 14, bloqueado 2, reservado antes desta execução 3; nesta "
          "execução: pedido 1001 reservou 4, pedido 1002 reservou 1; disponível para este pedido "
          "4"}},
        {"DROP TABLE KZINTEGRACAOORVALOGCORTE;\n", {semTabela, "", semTabela}},
    };
    for (const Caso& caso : casos) {
        // A fresh database for each case, so the drop in one case cannot reach the other.
        PrincipalTeste t(tresLiberacoes() + caso.extra);
        pesquisarLog(t);
        QStringList textos;
        t.aoAbrirLogItens([&](TFrmLogItens* itens) { textos = explicacoesDasLinhas(t, itens); });
        t.clicar(QStringLiteral("btnVerItensLog"));
        EXPECT_EQ(textos, caso.esperadas);
    }
}

// "Histórico de execuções" lists the runs of the page's period with the lines and the orders of
// the one picked; a database without the history's tables says so and opens nothing.
TEST(PrincipalLog, HistoricoDeExecucoesListaExecucoesComLinhasEPedidos) {
    // Product 1 has a stock of 3 here, so the release logs a cut of it.
    const QString fixtura = Fixtura::cadastros() + Fixtura::pedido(501) +
                            Fixtura::item(501, 1, 5, 10) + Fixtura::estoque(1, 3) +
                            Fixtura::totaisCabecalho();
    PrincipalTeste t(fixtura);
    // The search and the release run straight through the engine, outside the window, so that a
    // run is stored in the history before the page opens it.
    PesquisarPedidos(Fixtura::dataAprovacao, Fixtura::dataAprovacao, 0, 0, 0);
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, 1234));
    t.janela->_irParaLog();
    // A run is kept at the machine's own time.
    for (const char* campo : {"dtLogInicial", "dtLogFinal"})
        t.achar<TCampoData>(QString::fromLatin1(campo))->definirData(QDate::currentDate());

    const CasaTemporaria casa;
    QStringList execucoes, linhas, pedidos, arquivos;
    // Called for each modal opened: first the history window, then each save dialog of its
    // exports.
    ModaisTeste modais([&](QWidget* aberta) {
        // The save dialog of an export: the name it offers, then given up.
        if (auto* salvar = qobject_cast<QFileDialog*>(aberta)) {
            arquivos << salvar->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            // Rejecting the dialog keeps only the offered name and writes no file.
            salvar->reject();
            return;
        }
        auto* historico = qobject_cast<TFrmHistoricoExecucoes*>(aberta);
        ASSERT_NE(historico, nullptr);
        t.aguardar(); // the runs, then the first one's lines and orders
        execucoes = PrincipalTeste::linhas(historico->grdExecucoes());
        linhas = PrincipalTeste::linhas(historico->grdLinhasExecucao());
        pedidos = PrincipalTeste::linhas(historico->grdPedidosExecucao());
        // From the window's own loop, once this action is over, so each save dialog is met.
        QMetaObject::invokeMethod(
            historico,
            [historico] {
                historico->grdLinhasExecucao()->exportar();
                historico->grdPedidosExecucao()->exportar();
                historico->close();
            },
            Qt::QueuedConnection);
    });
    t.clicar(QStringLiteral("btnHistoricoExecucoes"));
    // The exports of a run's lines and orders offer files named after the run's start.
    const QRegularExpression inicio(QStringLiteral("^(log|pedidos)-da-execucao-\\d\\d-\\d\\d-"
                                                   "\\d\\dh\\d\\d-\\d{4}-\\d\\d-\\d\\d\\.xlsx$"));
    // One name for the lines export and one for the orders export.
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(inicio.match(arquivos[0]).hasMatch() && arquivos[0].startsWith(u"log"))
        << arquivos[0].toStdString();
    EXPECT_TRUE(inicio.match(arquivos[1]).hasMatch() && arquivos[1].startsWith(u"pedidos"))
        << arquivos[1].toStdString();
    // The history window and the two save dialogs.
    ASSERT_EQ(modais.vistas.size(), 3);
    EXPECT_EQ(modais.vistas[0].titulo, "Histórico de execuções");
    ASSERT_EQ(execucoes.size(), 1);
    EXPECT_TRUE(execucoes[0].contains("|Automático|7|OPERADOR TESTE|S|1|1|1|0|0|0|0|1|"))
        << execucoes[0].toStdString();
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas[0].startsWith("1|")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[0].endsWith("|Pedido: 501. Cortando produto 1")) << linhas[0].toStdString();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].startsWith("1|501|1|CLIENTE UM|Liberado com corte|1|"))
        << pedidos[0].toStdString();
}

// A large run's counts read as the footers write them ("36.025"); the codes beside them (operator,
// order, customer) keep their plain digits.
TEST(PrincipalLog, HistoricoDeExecucoesEscreveContagensComSeparadorDeMilhar) {
    // The run is stored at the current time, so it falls within a period of today.
    const QString hoje =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    PrincipalTeste t(
        Fixtura::cadastros() +
        QStringLiteral(
            "INSERT INTO KZINTEGRACAOORVAEXECUCAO VALUES ('e1', '%1', '%1', 1234, 'MANUAL', 'S', "
            "40001, 36025, 4169, 1200, 1500, 2, 0, 15000, 10.5, 9490, NULL);\n"
            "INSERT INTO KZINTEGRACAOORVAEXECUCAOLINHA VALUES ('e1', 12345, '%1', 'linha');\n"
            "INSERT INTO KZINTEGRACAOORVAEXECUCAOPED VALUES ('e1', 36025, 1000068, 1, "
            "'LIBERADO', 1200, 10.5, NULL);\n")
            .arg(hoje));
    t.janela->_irParaLog();
    for (const char* campo : {"dtLogInicial", "dtLogFinal"})
        t.achar<TCampoData>(QString::fromLatin1(campo))->definirData(QDate::currentDate());
    QStringList execucoes, linhas, pedidos;
    ModaisTeste modais([&](QWidget* aberta) {
        auto* historico = qobject_cast<TFrmHistoricoExecucoes*>(aberta);
        ASSERT_NE(historico, nullptr);
        t.aguardar();
        execucoes = PrincipalTeste::linhas(historico->grdExecucoes());
        linhas = PrincipalTeste::linhas(historico->grdLinhasExecucao());
        pedidos = PrincipalTeste::linhas(historico->grdPedidosExecucao());
        historico->close();
    });
    t.clicar(QStringLiteral("btnHistoricoExecucoes"));
    ASSERT_EQ(execucoes.size(), 1);
    EXPECT_TRUE(execucoes[0].contains("|1234|"));
    // Counts such as 40001 and 36025 show a thousands dot, while the operator code 1234 stays
    // plain.
    EXPECT_TRUE(execucoes[0].contains("|S|40.001|36.025|4.169|1.200|1.500|2|0|15.000|"))
        << execucoes[0].toStdString();
    EXPECT_TRUE(execucoes[0].contains("|9.490|")) << execucoes[0].toStdString();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].startsWith("12.345|")) << linhas[0].toStdString();
    ASSERT_EQ(pedidos.size(), 1);
    // The sequence 36025 reads as "36.025", and order number 1000068 keeps its plain digits.
    EXPECT_TRUE(pedidos[0].startsWith("36.025|1000068|1|")) << pedidos[0].toStdString();
    EXPECT_TRUE(pedidos[0].contains("|1.200|")) << pedidos[0].toStdString();
}

TEST(PrincipalLog, HistoricoDeExecucoesSemAsTabelasAvisa) {
    // Only the run table is dropped. The button must warn about that table and open no window.
    PrincipalTeste semTabelas(Fixtura::cadastros() + "DROP TABLE KZINTEGRACAOORVAEXECUCAO;\n");
    semTabelas.janela->_irParaLog();
    MensagensTeste mensagens;
    semTabelas.clicar(QStringLiteral("btnHistoricoExecucoes"));
    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_EQ(mensagens.mostradas[0].texto,
              "Histórico de execuções não disponível: este banco de dados ainda não tem a tabela "
              "KZINTEGRACAOORVAEXECUCAO.");
}
