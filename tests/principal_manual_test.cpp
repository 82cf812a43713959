// The main window's start, menu, navigation and manual screen.
#include "db/Conexao.h"
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "support/PrincipalTeste.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/main/ArquivoSalvo.h"
#include "ui/main/CampoData.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/TelaExecucaoManual.h"
#include "ui/main/TelaLog.h"
#include "ui/main/uFrmLogItens.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/main/uFrmSimulacao.h"
#include "ui/messages/UFrmMsg.h"
#include "ui/messages/UMensagem.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Order 101 has stock for everything (blue); order 102 lacks stock for its item (red). Both of
// branch 1; branch "02" has no order.
QString doisPedidos() {
    // Builds the SQL for two pending orders on 2026-03-10. The grid totals follow 10 × 100.5 =
    // 1005.00 for order 101 and 10 × 113.4 = 1134.00 for order 102. Product 1 has 50 in stock
    // against 10 ordered, and product 2 has 4 against 10. The trailing UPDATE moves order 102 to
    // client 2 and RCA 2, so the code filters have one order each to find. Branch "02" exists only
    // so that its code can be looked up.
    return Fixtura::cadastros() + Fixtura::pedido(101, QStringLiteral("2026-03-10 09:00:00")) +
           Fixtura::item(101, 1, 10, 100.5) + Fixtura::estoque(1, 50) +
           Fixtura::pedido(102, QStringLiteral("2026-03-10 10:30:15")) +
           Fixtura::item(102, 2, 10, 113.4) + Fixtura::estoque(2, 4) + Fixtura::totaisCabecalho() +
           QStringLiteral("UPDATE PCPEDC SET CODCLI = 2, CODUSUR = 2 WHERE NUMPED = 102;\n"
                          "INSERT INTO PCFILIAL (CODIGO, FANTASIA) VALUES ('1', 'FILIAL UM'), "
                          "('02', 'FILIAL DOIS');\n");
}

// The two orders of branch 1, and order 103 of branch "02", which lacks stock for its item.
QString tresPedidosDuasFiliais() {
    // Adds order 103 at 5 × 20 = 100.00, so the list totals 1005 + 1134 + 100 = 2239.00.
    // totaisCabecalho is appended again after 103's item so that its header is summed too. Branch
    // "02" gets 2 of product 3 against 5 ordered, which puts order 103 on the red side.
    return doisPedidos() + Fixtura::pedido(103, QStringLiteral("2026-03-10 11:00:00")) +
           Fixtura::item(103, 3, 5, 20) + Fixtura::totaisCabecalho() +
           QStringLiteral("UPDATE PCPEDC SET CODFILIAL = '02' WHERE NUMPED = 103;\n"
                          "INSERT INTO PCEST (CODFILIAL, CODPROD, QTESTGER, QTRESERV, QTBLOQUEADA, "
                          "QTPENDENTE, QTINDENIZ) VALUES ('02', 3, 2, 0, 0, 0, 0);\n");
}

// The list's two filters as the operator sets them.
void filtrarLista(const PrincipalTeste& t, bool somenteSemEstoque, const char* filial) {
    // Sets the checkbox and the text straight, with no search click and no leaving of the field.
    // The tests that use this expect the grid, its footer and the export button to follow at once.
    t.achar<QCheckBox>(QStringLiteral("chkSomenteSemEstoque"))->setChecked(somenteSemEstoque);
    t.campo(QStringLiteral("btnEdtCodFilial"))->setText(QString::fromLatin1(filial));
}

// The money text with ordinary blanks, as the eye reads it.
QString semEspacoFixo(QString texto) {
    // Swaps U+00A0 for a plain space so that expected money strings can be written as "R$
    // 1.005,00".
    return texto.replace(QChar(0x00A0), QLatin1Char(' '));
}

TGrade* gradePedidos(const PrincipalTeste& t) {
    // Finds the manual page's order grid by its object name.
    return t.achar<TGrade>(QStringLiteral("grdPedidos"));
}

QStringList numerosListados(const PrincipalTeste& t) {
    // Reads the model the view shows, so rows narrowed out by the list filters are already missing
    // here.
    const QAbstractItemModel* modelo = gradePedidos(t)->visao()->model();
    // Finds the NUMPED column by name through the grid's column map, so a change in column order
    // does not break the lists the tests compare.
    const int coluna = PrincipalTeste::colunasDe(modelo)->coluna(QStringLiteral("NUMPED"));
    QStringList numeros;
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        numeros << modelo->index(linha, coluna).data().toString();
    return numeros;
}

void pesquisarManual(const PrincipalTeste& t) {
    // Searches with whatever the page's filters hold. At start both dates are 2026-03-10, which
    // covers every fixture order.
    t.janela->_irParaExecuaoManual();
    t.clicar(QStringLiteral("btnPesquisar"));
}

} // namespace

TEST(PrincipalInicio, AbreNoMenuComAsDatasDeHojeEORotuloDaRotina) {
    // Runs with only the base registrations and no orders.
    PrincipalTeste t(Fixtura::cadastros());
    // The window opens on the menu page, and the tab bar stays hidden, so pages change only
    // through the menu's buttons and labels.
    EXPECT_EQ(t.paginaAtual(), "tabMenu");
    EXPECT_FALSE(t.achar<QTabWidget>(QStringLiteral("pgcPrincipal"))->tabBar()->isVisible());
    // All four period fields start on the harness's today, 2026-03-10.
    for (const char* nome :
         {"dtLiberaPedidoInicial", "dtLiberaPedidoFinal", "dtLogInicial", "dtLogFinal"})
        EXPECT_EQ(t.achar<TCampoData>(QString::fromLatin1(nome))->data(), QDate(2026, 3, 10))
            << nome;
    // The caption joins the routine code, the program's name and the version with " - ". The same
    // text becomes the application's display name.
    const QString titulo = QStringLiteral("1234 - Integração WinThor x ORVA - versão: 2.0.0.0");
    EXPECT_EQ(t.janela->windowTitle(), titulo);
    EXPECT_EQ(QApplication::applicationDisplayName(), titulo);
    EXPECT_EQ(t.sessao->CodigoRotina, 1234);
    EXPECT_EQ(t.sessao->UsuarioLogado.Matricula(), 7);
    // The automatic run's operator field is filled from the logged-in user's registration, 7,
    // together with its name.
    EXPECT_EQ(t.campo(QStringLiteral("btnEdtUsuarioAuto"))->text(), "7");
    EXPECT_EQ(t.campo(QStringLiteral("edtDescricaoUsuarioAuto"))->text(), "OPERADOR TESTE");
    EXPECT_FALSE(t.sessao->ExecucaoAutomaticaAtiva);
    // The start size and the minimum size are the same 973×483, so the window can grow but cannot
    // shrink below its design.
    EXPECT_EQ(t.janela->size(), QSize(973, 483));
    EXPECT_EQ(t.janela->minimumSize(), QSize(973, 483)) << "larger, never smaller";
    EXPECT_EQ(t.janela->font().pixelSize(), 13);
}

TEST(PrincipalInicio, LoginQueNaoEFuncionarioPropoeOperadorZero) {
    // The fifth entry is the routine code, the same slot where the next test passes "12a". The
    // login "NINGUEM" matches no employee, so the operator field shows 0 and no name.
    PrincipalTeste t(Fixtura::cadastros(), {QStringLiteral("NINGUEM"), {}, {}, {}, "1234"});
    EXPECT_EQ(t.campo(QStringLiteral("btnEdtUsuarioAuto"))->text(), "0");
    EXPECT_EQ(t.campo(QStringLiteral("edtDescricaoUsuarioAuto"))->text(), "");
}

// A routine code that is not a number stops the show handler at the conversion: the error
// goes to the standard error box and the window stays open with its first caption.
TEST(PrincipalInicio, CodigoDeRotinaQueNaoENumeroMostraOErroEAJanelaFica) {
    // Records the modal boxes opened while it lives; the error is read back from it.
    ModaisTeste modais;
    PrincipalTeste t(Fixtura::cadastros(), {QStringLiteral("OPERADOR"), {}, {}, {}, "12a"});
    // QTRY_COMPARE polls while the event loop runs, because the error box can open after the
    // constructor has returned.
    QTRY_COMPARE(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].icone, QMessageBox::Critical);
    EXPECT_TRUE(modais.vistas[0].texto.contains("12a"));
    EXPECT_TRUE(t.janela->isVisible());
    // The caption keeps its plain form, without code or version, because the handler stopped
    // before composing it.
    EXPECT_EQ(t.janela->windowTitle(), "Integração WinThor x ORVA");
    EXPECT_EQ(t.paginaAtual(), "tabMenu");
}

TEST(PrincipalNavegacao, BotoesETitulosDoMenuAbremAPaginaEVoltarRetornaAoMenu) {
    PrincipalTeste t(Fixtura::cadastros());
    // Each menu entry has a button and a label that lead to the same page, and each page has its
    // own back button, numbered 1 to 3.
    const struct {
        const char* origem;
        const char* pagina;
        const char* voltar;
    } casos[] = {
        {"btnExcucaoManual", "tabExecucaoManual", "btnVoltarMenu1"},
        {"lblExecucaoManual", "tabExecucaoManual", "btnVoltarMenu1"},
        {"btnExcucaoAutomatica", "tabExecucaoAutomatica", "btnVoltarMenu2"},
        {"lblExecucaoAutomatica", "tabExecucaoAutomatica", "btnVoltarMenu2"},
        {"btnConsultarLog", "tabLog", "btnVoltarMenu3"},
        {"lblConsultarLog", "tabLog", "btnVoltarMenu3"},
    };
    for (const auto& caso : casos) {
        // Labels are clicked with a real mouse event, since they have no click() to call.
        QTest::mouseClick(t.achar(QString::fromLatin1(caso.origem)), Qt::LeftButton);
        EXPECT_EQ(t.paginaAtual(), caso.pagina) << caso.origem;
        t.clicar(QString::fromLatin1(caso.voltar));
        // Going back after each case makes every case start from the menu.
        EXPECT_EQ(t.paginaAtual(), "tabMenu") << caso.voltar;
    }
    // From the keyboard: Enter on a focused menu button opens its page.
    for (const auto& caso : casos) {
        // Only the buttons are tried with Enter; the labels are skipped.
        if (!QByteArray(caso.origem).startsWith("btn"))
            continue;
        QWidget* botao = t.achar(QString::fromLatin1(caso.origem));
        botao->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(botao, Qt::Key_Return);
        EXPECT_EQ(t.paginaAtual(), caso.pagina) << caso.origem << " (Enter)";
        // Returns to the menu so the next key press lands on a button of the menu page.
        t.clicar(QString::fromLatin1(caso.voltar));
    }
}

// The same checks guard the manual search and the log search.
TEST(PrincipalNavegacao, JanelaMaiorEsticaAsGradesEOLogELevaOsBotoesDeBaixo) {
    PrincipalTeste t(Fixtura::cadastros());
    // The maximize button must be offered, since growing the window is what this test measures.
    EXPECT_TRUE(t.janela->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(t.janela->size(), QSize(973, 483));
    // Grows the window by 200 px in width and 150 px in height; each case's factors say how much
    // of that a widget follows.
    const QSize mais(200, 150);
    const struct {
        const char* widget;
        // Each case has a 0 or 1 factor per axis. For example, btnLiberarPedidosManual at
        // (808,445) with movido {1,1} ends at (1008,595) and keeps its 150×30 size. grdPedidos
        // stays at (15,96) and grows from 943×300 to 1143×450.
        QRect original; // at the default size, as the .ui places it
        QPoint movido;  // of the top left corner, per width and height grown
        QSize esticado; // of the size, likewise
    } casos[] = {
        {"grdPedidos", {15, 96, 943, 300}, {0, 0}, {1, 1}},
        {"btnVoltarMenu1", {15, 445, 120, 30}, {0, 1}, {0, 0}},
        {"btnLiberarPedidosManual", {808, 445, 150, 30}, {1, 1}, {0, 0}},
        {"btnInterromper", {388, 445, 120, 30}, {1, 1}, {0, 0}},
        {"lblSemEstoqueAzul", {275, 421, 260, 18}, {0, 1}, {0, 0}},
        {"btnPesquisar", {838, 62, 120, 28}, {0, 0}, {0, 0}},
        {"cxGrid1", {15, 96, 943, 318}, {0, 0}, {1, 1}},
        {"btnVerItensLog", {808, 445, 150, 30}, {1, 1}, {0, 0}},
        {"memoLog", {450, 30, 508, 405}, {0, 0}, {1, 1}},
        {"btnPararAuto", {813, 445, 145, 30}, {1, 1}, {0, 0}},
        {"btnVoltarMenu2", {15, 445, 120, 30}, {0, 1}, {0, 0}},
    };
    // The geometries are checked first at the default size, so a later mismatch shows the resize
    // and not a changed layout.
    for (const auto& caso : casos)
        EXPECT_EQ(t.achar(QString::fromLatin1(caso.widget))->geometry(), caso.original)
            << caso.widget;
    t.janela->resize(t.janela->size() + mais);
    // Each page is shown once after the resize, and the pending events are processed, so every
    // page's layout has applied the new size before it is measured.
    t.janela->_irParaExecuaoManual();
    t.janela->_irParaLog();
    t.janela->_irParaExecucaoAutomatica();
    QCoreApplication::processEvents();
    for (const auto& caso : casos) {
        // Expected rectangle: the original corner plus movido times the growth, and the original
        // size plus esticado times the growth.
        const QRect esperado(caso.original.topLeft() + QPoint(caso.movido.x() * mais.width(),
                                                              caso.movido.y() * mais.height()),
                             caso.original.size() + QSize(caso.esticado.width() * mais.width(),
                                                          caso.esticado.height() * mais.height()));
        EXPECT_EQ(t.achar(QString::fromLatin1(caso.widget))->geometry(), esperado) << caso.widget;
    }
}

// The pages and the two dialogs that export a grid (the preview, the item log): the dialogs show
// the line once there is a file to name.
TEST(PrincipalNavegacao, ExportacaoSalvaNomeiaOArquivoNaPaginaOuNoDialogo) {
    PrincipalTeste t(Fixtura::cadastros());
    // The preview is built from an empty summary, and the item log from the session's executor;
    // neither is shown.
    TFrmSimulacao simulacao{TResumoLiberacao()};
    // Both dialogs are checked next to the two pages, because each carries its own lblArquivoSalvo
    // under a grid.
    TFrmLogItens logItens(*t.executor);
    const QWidget* telas[] = {t.achar(QStringLiteral("tabExecucaoManual")),
                              t.achar(QStringLiteral("tabLog")), &simulacao, &logItens};
    for (const QWidget* tela : telas) {
        auto* rotulo = tela->findChild<QLabel*>(QStringLiteral("lblArquivoSalvo"));
        ASSERT_NE(rotulo, nullptr) << tela->objectName().toStdString();
        EXPECT_TRUE(rotulo->text().isEmpty());
        const QString caminho = QDir::temp().filePath(QStringLiteral("pedidos.xlsx"));
        // Emits the grid's exportada signal directly, so no file dialog opens and no file is
        // written.
        emit tela->findChild<TGrade*>()->exportada(caminho);
        // The path is shown in the platform's native separators after the fixed prefix.
        EXPECT_EQ(rotulo->text(), "Arquivo salvo em " + QDir::toNativeSeparators(caminho));
        // isVisibleTo is used because the dialogs themselves are never shown; the label only has
        // to be unhidden within its screen.
        EXPECT_TRUE(rotulo->isVisibleTo(tela)) << tela->objectName().toStdString();
    }
}

// A long path in a short line keeps "Arquivo salvo em", the beginning of the path and the file's
// name; the folders between give way.
TEST(PrincipalNavegacao, ArquivoSalvoLongoMostraOComecoEONome) {
    const QString caminho = QStringLiteral("/home/operador/Documentos/uma pasta com um nome muito "
                                           "longo/outra pasta/pedidos-pendentes-2026-12-13.xlsx");
    const QFontMetrics medidas(QApplication::font());
    // Measures the full text in the application font, then sets the widths that TextoArquivoSalvo
    // gets.
    const int inteira = medidas.horizontalAdvance("Arquivo salvo em " + caminho);
    // With 10 px to spare, the text comes back whole.
    EXPECT_EQ(TextoArquivoSalvo(caminho, medidas, inteira + 10), "Arquivo salvo em " + caminho);
    // At half the width, the folders in the middle drop out, and the prefix, the path's start and
    // the file name remain.
    const QString curta = TextoArquivoSalvo(caminho, medidas, inteira / 2);
    EXPECT_TRUE(curta.startsWith("Arquivo salvo em /home")) << curta.toStdString();
    EXPECT_TRUE(curta.endsWith("2026-12-13.xlsx")) << curta.toStdString();
    // The shortened text must really fit within the width it was given.
    EXPECT_LE(medidas.horizontalAdvance(curta), inteira / 2);
    // An empty path gives an empty text, whatever the width, so the label shows nothing before any
    // export.
    EXPECT_TRUE(TextoArquivoSalvo(QString(), medidas, inteira).isEmpty());
}

TEST(PrincipalPesquisa, DatasVaziasAvisamNaOrdemInicialFinalEFocamOCampo) {
    PrincipalTeste t(doisPedidos());
    const struct {
        // A pointer to the member that opens the page, so one table drives both the manual page
        // and the log page.
        void (TFrmPrincipal::*irPara)();
        const char* inicial;
        const char* final_;
        const char* botao;
    } telas[] = {
        {&TFrmPrincipal::_irParaExecuaoManual, "dtLiberaPedidoInicial", "dtLiberaPedidoFinal",
         "btnPesquisar"},
        {&TFrmPrincipal::_irParaLog, "dtLogInicial", "dtLogFinal", "btnPesquisarLog"},
    };
    for (const auto& tela : telas) {
        (t.janela.get()->*tela.irPara)();
        auto* inicial = t.achar<TCampoData>(QString::fromLatin1(tela.inicial));
        auto* final_ = t.achar<TCampoData>(QString::fromLatin1(tela.final_));
        const struct {
            bool inicialVazia;
            const char* aviso;
            TCampoData* focado;
        } casos[] = {
            {true, "Informe a data inicial", inicial},
            {false, "Informe a data final", final_},
        };
        for (const auto& caso : casos) {
            inicial->definirData(caso.inicialVazia ? QDate() : QDate(2026, 3, 10));
            final_->definirData({});
            // A new recorder for each click keeps the count to this search's messages alone.
            MensagensTeste mensagens;
            t.clicar(QString::fromLatin1(tela.botao));
            ASSERT_EQ(mensagens.mostradas.size(), 1) << tela.botao;
            EXPECT_EQ(mensagens.mostradas[0].tipo, "Alerta");
            EXPECT_EQ(mensagens.mostradas[0].texto, caso.aviso);
            EXPECT_EQ(mensagens.mostradas[0].titulo, "Atenção");
            // Focus goes to the date that is missing, so the operator can type it at once.
            EXPECT_EQ(t.janela->focusWidget(), caso.focado) << caso.aviso;
        }
        // No failed search may open either page's dataset.
        EXPECT_FALSE(t.janela->telaExecucaoManual()->dsrPesquisaPedidos()->aberta());
        EXPECT_FALSE(t.janela->telaLog()->dsrConsultaLogCabecalho()->aberta());
    }
}

TEST(PrincipalCodigos, CodigoInexistenteEApagadoNaSaidaEOExistenteTrazADescricao) {
    PrincipalTeste t(doisPedidos());
    const struct {
        void (TFrmPrincipal::*irPara)();
        const char* campo;
        const char* descricao;
        const char* valido;
        const char* nome;
        const char* aviso;
    } casos[] = {
        {&TFrmPrincipal::_irParaExecuaoManual, "btnEdtCodCliente", "edtDescricaoCliente", "2",
         "CLIENTE DOIS", "Cliente não encontrado"},
        {&TFrmPrincipal::_irParaExecuaoManual, "btnEdtCodRCA", "edtDescricaoRCA", "1", "RCA UM",
         "RCA não encontrado"},
        {&TFrmPrincipal::_irParaExecuaoManual, "btnEdtCodFilial", "edtDescricaoFilial", "2",
         "FILIAL DOIS", "Filial não encontrada"},
        {&TFrmPrincipal::_irParaLog, "btnEdtCodClienteLog", "edtDescricaoLog", "1", "CLIENTE UM",
         "Cliente não encontrado"},
        {&TFrmPrincipal::_irParaLog, "btnEdtCodRCALog", "edtDescricaoRCALog", "2", "RCA DOIS",
         "RCA não encontrado"},
        {&TFrmPrincipal::_irParaExecucaoAutomatica, "btnEdtUsuarioAuto", "edtDescricaoUsuarioAuto",
         "7", "OPERADOR TESTE", "Usuário não encontrado"},
    };
    for (const auto& caso : casos) {
        (t.janela.get()->*caso.irPara)();
        const QString campo = QString::fromLatin1(caso.campo);
        const QString descricao = QString::fromLatin1(caso.descricao);
        // One recorder covers all three steps of a case, so its count goes 0, then 1, then stays
        // 1.
        MensagensTeste mensagens;
        // digitarESair types and then leaves the field, which is what runs the code check.
        t.digitarESair(campo, QString::fromLatin1(caso.valido));
        EXPECT_TRUE(mensagens.mostradas.isEmpty()) << caso.campo;
        EXPECT_EQ(t.campo(descricao)->text(), caso.nome);

        // 999 is assumed absent from every fixture table, so this gives each field's "not found"
        // warning.
        t.digitarESair(campo, QStringLiteral("999"));
        ASSERT_EQ(mensagens.mostradas.size(), 1) << caso.campo;
        EXPECT_EQ(mensagens.mostradas[0].texto, caso.aviso);
        // The unknown code and its description are both emptied, and focus comes back to the code
        // field for a new entry.
        EXPECT_EQ(t.campo(campo)->text(), "");
        EXPECT_EQ(t.campo(descricao)->text(), "");
        EXPECT_EQ(t.janela->focusWidget(), t.campo(campo));

        // Leaving an empty field adds no message, so the count stays at the 1 from the previous
        // step.
        t.digitarESair(campo, QString());
        EXPECT_EQ(mensagens.mostradas.size(), 1) << "um campo vazio não é conferido";
    }
}

TEST(PrincipalManual, PesquisaListaComCoresColunasERodape) {
    PrincipalTeste t(doisPedidos());
    MensagensTeste mensagens;
    pesquisarManual(t);
    EXPECT_TRUE(mensagens.mostradas.isEmpty());

    TGrade* grade = gradePedidos(t);
    // Rows are joined with '|' in column order. The values hold 10 × 100.5 = 1005.00 and 10 ×
    // 113.4 = 1134.00, and 102 shows client 2 and RCA 2 from the fixture's UPDATE.
    EXPECT_EQ(semEspacoFixo(PrincipalTeste::linhas(grade).join(QLatin1Char('\n'))),
              "1|09/03/2026|10/03/2026 09:00:00|101|R$ 1.005,00|1|CLIENTE UM|1|RCA UM\n"
              "1|09/03/2026|10/03/2026 10:30:15|102|R$ 1.134,00|2|CLIENTE DOIS|2|RCA DOIS");

    const QAbstractItemModel* modelo = grade->visao()->model();
    // Only visible columns are collected, so the titles line up with what the operator sees.
    QStringList titulos;
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
        if (!grade->visao()->isColumnHidden(coluna))
            titulos << modelo->headerData(coluna, Qt::Horizontal).toString();
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              "CÓD. FILIAL|DT. PEDIDO|DT. LIBERA ORVA|NÚM. PEDIDO|VALOR TOTAL|CÓD. CLIENTE|"
              "CLIENTE|CÓD. RCA|RCA");
    const auto* colunas = PrincipalTeste::colunasDe(modelo);
    // SEM_ESTOQUE is in the model but hidden; it is the column that tells a red row from a blue
    // one.
    EXPECT_TRUE(grade->visao()->isColumnHidden(colunas->coluna(QStringLiteral("SEM_ESTOQUE"))));

    // Every cell of a row takes the row's style.
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        const QModelIndex comEstoque = modelo->index(0, coluna);
        const QModelIndex semEstoque = modelo->index(1, coluna);
        // Order 101 has stock: blue text and no background role at all.
        EXPECT_EQ(comEstoque.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
        EXPECT_FALSE(comEstoque.data(Qt::BackgroundRole).isValid());
        // Order 102 lacks stock: yellow text on red.
        EXPECT_EQ(semEstoque.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::yellow));
        EXPECT_EQ(semEstoque.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    }

    // The footer counts 2 orders and sums 1005.00 + 1134.00 = 2139.00 in the value column.
    EXPECT_EQ(grade->textoResumo(colunas->coluna(QStringLiteral("NUMPED"))), "2");
    EXPECT_EQ(semEspacoFixo(grade->textoResumo(colunas->coluna(QStringLiteral("VLTOTAL")))),
              "R$ 2.139,00");
    // The grid cannot be edited in any way.
    EXPECT_TRUE(grade->visao()->editTriggers() == QAbstractItemView::NoEditTriggers);
}

TEST(PrincipalManual, FiltrosVaziosNaoFiltramEPreenchidosRestringem) {
    PrincipalTeste t(doisPedidos());
    const struct {
        const char* campo;
        const char* valor;
        const char* esperados;
    } casos[] = {
        {"mskNumeroPedido", "", "101 102"},
        {"mskNumeroPedido", "102", "102"},
        {"btnEdtCodCliente", "1", "101"},
        {"btnEdtCodRCA", "2", "102"},
    };
    t.janela->_irParaExecuaoManual();
    for (const auto& caso : casos) {
        // The three text filters are cleared each time, so only the case's own field takes part.
        for (const char* campo : {"mskNumeroPedido", "btnEdtCodCliente", "btnEdtCodRCA"})
            t.campo(QString::fromLatin1(campo))->clear();
        // Sets the initial date to 2026-03-10 again before every search, so all cases search the
        // same period.
        t.achar<TCampoData>(QStringLiteral("dtLiberaPedidoInicial"))->definirData({2026, 3, 10});
        // setText does not leave the field, so no code check runs; the code goes straight into the
        // search.
        t.campo(QString::fromLatin1(caso.campo))->setText(QString::fromLatin1(caso.valor));
        MensagensTeste mensagens;
        t.clicar(QStringLiteral("btnPesquisar"));
        EXPECT_TRUE(mensagens.mostradas.isEmpty()) << caso.campo;
        EXPECT_EQ(numerosListados(t).join(QLatin1Char(' ')), caso.esperados) << caso.campo;
    }
    // The text the grid shows when it has no rows.
    EXPECT_EQ(gradePedidos(t)->textoVazio(), "Sem dados a serem exibidos");
}

// The list found, narrowed on the screen without a search: the grid, its footer and the export
// button follow the rows left; a branch typed as "2" is branch "02".
TEST(PrincipalManual, FiltrosDaListaMostramSoOsPedidosEscolhidos) {
    PrincipalTeste t(tresPedidosDuasFiliais());
    pesquisarManual(t);
    const struct {
        bool somenteSemEstoque;
        const char* filial;
        const char* listados;
        const char* valorTotal;
    } casos[] = {
        {false, "", "101 102 103", "R$ 2.239,00"}, {true, "", "102 103", "R$ 1.234,00"},
        {false, "1", "101 102", "R$ 2.139,00"},    {false, "2", "103", "R$ 100,00"},
        {true, "01", "102", "R$ 1.134,00"},        {false, "5", "", "R$ 0,00"},
    };
    TGrade* grade = gradePedidos(t);
    const auto* colunas = PrincipalTeste::colunasDe(grade->visao()->model());
    for (const auto& caso : casos) {
        MensagensTeste mensagens;
        // The recorder stays open through the filter change, to show that filtering alone opens no
        // box.
        filtrarLista(t, caso.somenteSemEstoque, caso.filial);
        const QStringList listados = numerosListados(t);
        EXPECT_EQ(listados.join(QLatin1Char(' ')), caso.listados) << caso.filial;
        // The count footer always equals the rows left on screen.
        EXPECT_EQ(grade->textoResumo(colunas->coluna(QStringLiteral("NUMPED"))),
                  QString::number(listados.size()));
        EXPECT_EQ(semEspacoFixo(grade->textoResumo(colunas->coluna(QStringLiteral("VLTOTAL")))),
                  caso.valorTotal);
        // Export is enabled only while at least one row is listed.
        EXPECT_EQ(t.achar(QStringLiteral("btnExportar"))->isEnabled(), !listados.isEmpty());
        EXPECT_TRUE(mensagens.mostradas.isEmpty()) << "no search, no message";
    }
    // The dataset still holds all 3 orders; the filters narrowed the view without searching again.
    EXPECT_EQ(t.janela->telaExecucaoManual()->dsrPesquisaPedidos()->quantidadeLinhas(), 3);
}

// Everything on the page that could change the filters or open a window.
const char* const controlesDaPagina[] = {
    "dtLiberaPedidoInicial",   "dtLiberaPedidoFinal", "mskNumeroPedido",
    "btnEdtCodCliente",        "btnEdtCodRCA",        "btnEdtCodFilial",
    "chkSomenteSemEstoque",    "btnPesquisar",        "btnSimular",
    "btnLiberarPedidosManual", "btnVoltarMenu1",      "btnExportar"};

TEST(PrincipalManual, LiberarPerguntaLiberaTodosOsListadosEMostraOResumo) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    // Moves the grid's current row to order 102.
    gradePedidos(t)->irParaLinha(1); // the selected row does not limit the run

    // The recorder answers every question with Sim, starting with the release confirmation.
    MensagensTeste mensagens(RespostaSim);
    QStringList desabilitados;
    QString progresso;
    // Runs as each box opens. Only the success box is acted on: the page's controls are read while
    // that box stands, which is still within the run.
    mensagens.aoMostrar = [&](const MensagensTeste::Mensagem& mensagem) {
        if (mensagem.tipo != QLatin1String("Sucesso"))
            return;
        for (const char* controle : controlesDaPagina)
            if (!t.achar(QString::fromLatin1(controle))->isEnabled())
                desabilitados << QString::fromLatin1(controle);
        progresso = t.achar<QProgressBar>(QStringLiteral("prgBar"))->text();
    };
    // A single click runs search, confirmation, release and summary, and returns after the summary
    // box.
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));

    ASSERT_EQ(mensagens.mostradas.size(), 2);
    EXPECT_EQ(mensagens.mostradas[0].tipo, "Pergunta");
    EXPECT_EQ(mensagens.mostradas[0].texto, "Confirma a liberação dos 2 pedidos listados?");
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Confirmação");
    EXPECT_EQ(mensagens.mostradas[1].tipo, "Sucesso");
    EXPECT_EQ(mensagens.mostradas[1].titulo, "Sucesso");
    const QString sucesso = semEspacoFixo(mensagens.mostradas[1].texto);
    // 1 item was cut in order 102, and R$ 680,40 is 6 × 113.4, the 10 ordered less the 4 in stock
    // of product 2. Order 101 had stock, so it was released whole.
    EXPECT_TRUE(sucesso.startsWith("Pedidos liberados com sucesso\r\rResumo: 2 pedido(s) "
                                   "liberado(s), 1 com corte, 0 cancelado(s), 0 ignorado(s), "
                                   "0 com erro; 1 item(ns) cortado(s), R$ 680,40 em cortes; "))
        << sucesso.toStdString();
    // The summary after the "\r\r" is also written, word for word, to the execution log.
    EXPECT_TRUE(t.linhasLog().contains(sucesso.section(QStringLiteral("\r\r"), 1)))
        << "the same summary in the execution log";
    // While the summary box stands, all of the page's controls are still disabled; none of them
    // has been enabled yet.
    EXPECT_EQ(desabilitados.size(), int(std::size(controlesDaPagina)))
        << desabilitados.join(' ').toStdString();
    // The bar ends at "2 de 2", counting orders.
    EXPECT_EQ(progresso, "2 de 2");
    // POSICAO 'L' for both orders is the release written to the database.
    EXPECT_EQ(t.motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              QStringList({"101|L", "102|L"}));
    // After the run the list is empty, because neither order is pending any more.
    EXPECT_TRUE(numerosListados(t).isEmpty());
    EXPECT_FALSE(t.achar<QProgressBar>(QStringLiteral("prgBar"))->isVisible());
    // Back after the run, but "Exportar": the list is empty, nothing is left to export.
    for (const char* controle : controlesDaPagina)
        EXPECT_EQ(t.achar(QString::fromLatin1(controle))->isEnabled(),
                  QLatin1String(controle) != QLatin1String("btnExportar"))
            << controle;
    // The cut of product 2 in order 102 is logged line by line.
    EXPECT_TRUE(t.linhasLog().contains("Pedido: 102. Cortando produto 2"));
}

TEST(PrincipalManual, LiberacaoRecusadaNaPerguntaNaoGravaNada) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    // The release question is answered with Não.
    MensagensTeste mensagens(RespostaNao);
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));
    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_EQ(mensagens.mostradas[0].tipo, "Pergunta");
    // Both orders stay in 'B', and the list keeps both.
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(), 2);
    EXPECT_EQ(numerosListados(t), QStringList({"101", "102"}));
}

// A filter changed after the search: the release takes what the filters select now, not the
// stale list on screen; with no search made it searches first too.
TEST(PrincipalManual, ListaDesatualizadaOuAusenteEPesquisadaAntesDeLiberar) {
    const struct {
        bool pesquisarAntes;
        const char* pedido;
        const char* pergunta;
        const char* bloqueados;
    } casos[] = {
        {true, "101", "Confirma a liberação do pedido listado?", "102"},
        {false, "102", "Confirma a liberação do pedido listado?", "101"},
        {true, "", "Confirma a liberação dos 2 pedidos listados?", ""},
    };
    for (const auto& caso : casos) {
        // A new harness for each case, because each case writes releases to the database.
        PrincipalTeste t(doisPedidos());
        t.janela->_irParaExecuaoManual();
        if (caso.pesquisarAntes)
            t.clicar(QStringLiteral("btnPesquisar"));
        // Setting the order number after the search makes the list on screen stale; the release
        // must search again under the current filters.
        t.campo(QStringLiteral("mskNumeroPedido"))->setText(QString::fromLatin1(caso.pedido));
        MensagensTeste mensagens(RespostaSim);
        t.clicar(QStringLiteral("btnLiberarPedidosManual"));
        ASSERT_FALSE(mensagens.mostradas.isEmpty()) << caso.pedido;
        EXPECT_EQ(mensagens.mostradas[0].texto, QString::fromUtf8(caso.pergunta)) << caso.pedido;
        // The orders still 'B' are those that the current filters left out.
        EXPECT_EQ(t.motor.banco.linhas("SELECT NUMPED FROM PCPEDC WHERE POSICAO = 'B'").join(' '),
                  caso.bloqueados)
            << caso.pedido;
    }
}

TEST(PrincipalManual, LiberacaoQueFalhaMostraOErroEListaDeNovo) {
    // The trigger aborts any update of POSICAO, so the release fails on its first write with
    // "falha simulada".
    PrincipalTeste t(doisPedidos() +
                     QStringLiteral("CREATE TRIGGER falha BEFORE UPDATE OF POSICAO ON PCPEDC "
                                    "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END;\n"));
    pesquisarManual(t);
    MensagensTeste mensagens(RespostaSim);
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));

    ASSERT_EQ(mensagens.mostradas.size(), 2);
    // The second box is the error, after the confirmation, with a fixed heading and the database's
    // own message below it.
    EXPECT_EQ(mensagens.mostradas[1].tipo, "Erro");
    EXPECT_EQ(mensagens.mostradas[1].titulo, "Erro");
    EXPECT_TRUE(mensagens.mostradas[1].texto.startsWith("Erro ao liberar pedidos\r\r"));
    EXPECT_TRUE(mensagens.mostradas[1].texto.contains("falha simulada"));
    // The list is searched again and still shows both orders, since nothing was released.
    EXPECT_EQ(numerosListados(t), QStringList({"101", "102"}));
    // No row reaches the log header table when the release fails.
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), 0);
    // The page is usable again after the failure.
    EXPECT_TRUE(t.achar(QStringLiteral("btnLiberarPedidosManual"))->isEnabled());
}

// Closing the window in the middle of a run asks; confirmed, the window stays until the run
// has stopped (the engine is asked to stop at the next order) and then closes, with no dialog
// after the run. Refused, the run goes on and the window stays.
TEST(PrincipalManual, FecharDuranteALiberacaoPerguntaEFechaAoFimDaExecucao) {
    // One pass for each answer to the close question.
    for (const int resposta : {RespostaSim, RespostaNao}) {
        PrincipalTeste t(doisPedidos());
        pesquisarManual(t);
        bool visivelDuranteExecucao = false;
        bool paradaPedida = false;
        // The engine waits after the first order until the window has acted on the close.
        const auto conexao = t.aposOPrimeiroPedido([&] {
            t.janela->close();
            visivelDuranteExecucao = t.janela->isVisible();
            paradaPedida = t.sessao->fechando;
        });
        // Sim confirms the release. The hook below switches the answer to the case's value only
        // for the close question.
        MensagensTeste mensagens(RespostaSim);
        mensagens.aoMostrar = [&](const MensagensTeste::Mensagem& mensagem) {
            if (mensagem.texto.startsWith(QStringLiteral("Há uma liberação")))
                mensagens.resposta = resposta;
        };
        t.clicar(QStringLiteral("btnLiberarPedidosManual"));
        // Disconnects once the run has ended, so the hook cannot fire again.
        QObject::disconnect(conexao);
        // Lets queued events run, including a close left waiting for the end of the run.
        QTest::qWait(1);

        ASSERT_GE(mensagens.mostradas.size(), 2) << resposta;
        // The close question is the second box, after the release confirmation.
        EXPECT_EQ(mensagens.mostradas[1].texto,
                  "Há uma liberação de pedidos em andamento.\r\r"
                  "Interromper a liberação após o pedido atual e fechar?\r\r"
                  "Os pedidos já liberados continuam liberados; os demais continuam pendentes "
                  "para a próxima liberação.");
        EXPECT_TRUE(visivelDuranteExecucao);
        // Only a confirmed close flags the session with fechando.
        EXPECT_EQ(paradaPedida, resposta == RespostaSim);
        EXPECT_EQ(t.janela->isVisible(), resposta != RespostaSim);
        // With Sim there is no summary box, so 2 boxes; with Não the run ends normally and shows
        // its summary as a third box.
        EXPECT_EQ(mensagens.mostradas.size(), resposta == RespostaSim ? 2 : 3)
            << "no success dialog for a window that is closing";
        // With Sim, the run stopped after order 101, so order 102 stays 'B'. With Não, both orders
        // were released.
        EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(),
                  resposta == RespostaSim ? 1 : 0)
            << "stopped after the first order, which stays released";
    }
}

// Counts what the window paints, on it or on any of its widgets.
class ContadorPinturas : public QObject {
public:
    // Installs the filter on every widget that exists at construction and on the window itself;
    // widgets created later are not counted.
    explicit ContadorPinturas(QWidget* janela) {
        for (QWidget* widget : janela->findChildren<QWidget*>())
            widget->installEventFilter(this);
        janela->installEventFilter(this);
    }
    int pinturas = 0;

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        // Adds 1 for each paint event, using the bool comparison as 0 or 1.
        pinturas += evento->type() == QEvent::Paint;
        // Returning false lets every event go through to its widget unchanged.
        return false;
    }
};

// Another program holds the database: the release waits for it on the engine's thread while the
// window goes on answering (its timers fire, it repaints); once the other program lets go, the
// run goes through.
TEST(PrincipalManual, JanelaRespondeEnquantoALiberacaoEsperaOBancoTravado) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    // A second connection with BDWinthor's parameters, acting as another program.
    TConexao outroPrograma(QStringLiteral("OutroPrograma"));
    outroPrograma.copiarParametros(*BDWinthor);
    outroPrograma.conectar();
    // Inside an open transaction, it locks the table that the release writes its log header to, so
    // the release blocks there.
    outroPrograma.iniciarTransacao();
    outroPrograma.travarTabela(QStringLiteral("KZINTEGRACAOORVALOGC"));

    int tiques = 0;
    QTimer relogio;
    // Every 20 ms, counts a tick and asks the window to repaint, so a frozen window would show few
    // ticks and no paint.
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        ++tiques;
        t.janela->update();
    });
    relogio.start(20);
    const ContadorPinturas contador(t.janela.get());
    MensagensTeste mensagens(RespostaSim);
    // A real mouse click, unlike t.clicar, which would block until the run ended.
    QTest::mouseClick(t.achar<QPushButton>(QStringLiteral("btnLiberarPedidosManual")),
                      Qt::LeftButton);
    QElapsedTimer espera;
    espera.start();
    // Keeps the event loop turning for 1.5 s while the engine waits on the lock.
    while (espera.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_TRUE(t.executor->ocupado()) << "the run is still waiting for the database";
    // At least 10 of the roughly 75 possible 20 ms ticks must fire.
    EXPECT_GE(tiques, 10);
    EXPECT_GT(contador.pinturas, 0);
    // Still nothing released while the lock is held.
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(), 2);

    // Rolling back the other transaction releases the lock; aguardar then waits for the run to
    // finish.
    outroPrograma.desfazer();
    t.aguardar();
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(), 0);
    // Both orders released, and exactly two boxes.
    EXPECT_EQ(mensagens.mostradas.size(), 2) << "the question, then the summary";
}

// The close question holds nothing: while it is open the run goes on to its end, and the
// window, told to stay, stays.
TEST(PrincipalManual, PerguntaDeFecharNaoSeguraALiberacao) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    QSemaphore perguntaAberta;
    bool primeiro = true;
    // The engine object whose signal marks each order done.
    TDmdBD& dmd = t.executor->motor();
    QObject::connect(
        &dmd, &TDmdBD::progressoAvancado, &dmd,
        [&] {
            // std::exchange makes only the first signal act.
            if (!std::exchange(primeiro, false))
                return;
            // Posts the close to the window's thread, then holds the engine until the close
            // question is open.
            QMetaObject::invokeMethod(t.janela.get(), [&] { t.janela->close(); });
            perguntaAberta.acquire();
        },
        Qt::DirectConnection);
    int pendentesComAPerguntaAberta = -1;
    MensagensTeste mensagens(RespostaSim);
    mensagens.aoMostrar = [&](const MensagensTeste::Mensagem& mensagem) {
        // Only the close question is handled; the release confirmation keeps the default Sim.
        if (!mensagem.texto.startsWith(QStringLiteral("Há uma liberação")))
            return;
        // The question is answered Não, but only when the hook returns, so the question stays open
        // while the loop below runs.
        mensagens.resposta = RespostaNao;
        // Lets the engine go on while the question is still open.
        perguntaAberta.release();
        QElapsedTimer espera;
        espera.start();
        // Runs the event loop for up to 10 s until no order is left in 'B', or the time is up.
        while (t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt() > 0 &&
               espera.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pendentesComAPerguntaAberta =
            t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt();
    };
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));

    // 0 means the run finished both orders while the close question was still open.
    EXPECT_EQ(pendentesComAPerguntaAberta, 0);
    EXPECT_TRUE(t.janela->isVisible());
    EXPECT_FALSE(t.sessao->fechando);
}

// With nothing listed, "Liberar pedidos" and "Simular" say so instead of doing nothing.
TEST(PrincipalManual, SemPedidosListadosAvisa) {
    // No fixture, so there is no order to list.
    PrincipalTeste t;
    t.janela->_irParaExecuaoManual();
    for (const char* botao : {"btnLiberarPedidosManual", "btnSimular"}) {
        // A new recorder for each button, so each count is its own.
        MensagensTeste mensagens;
        t.clicar(QString::fromLatin1(botao));
        ASSERT_EQ(mensagens.mostradas.size(), 1) << botao;
        EXPECT_EQ(mensagens.mostradas[0].tipo, "Alerta");
        EXPECT_EQ(mensagens.mostradas[0].texto, "Nenhum pedido pendente foi encontrado para o "
                                                "período e os filtros informados.");
    }
    // The warnings leave the list empty; no search result appears.
    EXPECT_TRUE(numerosListados(t).isEmpty());
}

// With the list narrowed, "Liberar pedidos" asks about and releases the orders shown, "Simular"
// previews them alone, and after the run the list keeps its filters.
TEST(PrincipalManual, FiltrosDaListaLimitamLiberacaoESimulacaoAosPedidosMostrados) {
    PrincipalTeste t(tresPedidosDuasFiliais());
    pesquisarManual(t);
    // Only without stock, branch 1: order 102 alone, since 101 has stock and 103 is of branch
    // "02".
    filtrarLista(t, true, "1");
    ASSERT_EQ(numerosListados(t), QStringList{"102"});

    QStringList previstos;
    {
        // Reads the first column of every preview row, then closes the preview so the click can
        // return.
        ModaisTeste modais([&](QWidget* janela) {
            for (const QString& linha :
                 PrincipalTeste::linhas(janela->findChild<TGrade*>(QStringLiteral("grdSimulacao"))))
                previstos << linha.section(QLatin1Char('|'), 0, 0);
            janela->close();
        });
        t.clicar(QStringLiteral("btnSimular"));
    }
    EXPECT_EQ(previstos, QStringList{"102"});

    MensagensTeste mensagens(RespostaSim);
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));
    ASSERT_EQ(mensagens.mostradas.size(), 2);
    // The singular question counts the one order shown.
    EXPECT_EQ(mensagens.mostradas[0].texto, "Confirma a liberação do pedido listado?");
    EXPECT_EQ(mensagens.mostradas[1].tipo, "Sucesso");
    // Only 102 became 'L'; 101 and 103 stay pending.
    EXPECT_EQ(t.motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              QStringList({"101|B", "102|L", "103|B"}));
    EXPECT_TRUE(numerosListados(t).isEmpty()) << "101 has stock, 103 is of another branch";
    // Clearing the filters shows the two orders that are still pending.
    filtrarLista(t, false, "");
    EXPECT_EQ(numerosListados(t), QStringList({"101", "103"}));
}

// An order approved twice is listed twice but counted, summed, and released once: the footer,
// the question and the progress bar count orders.
TEST(PrincipalManual, PerguntaRodapeEProgressoContamPedidosENaoLinhas) {
    // A second approval row for order 101 makes it appear twice in the search result.
    PrincipalTeste t(doisPedidos() + "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, "
                                     "DTLIBERAORVA) VALUES (101, '2026-03-10 11:00:00');\n");
    pesquisarManual(t);
    // 3 rows: 101 twice and 102 once.
    ASSERT_EQ(numerosListados(t).size(), 3);
    TGrade* grade = gradePedidos(t);
    const auto* colunas = PrincipalTeste::colunasDe(grade->visao()->model());
    // The footer counts 2 distinct orders and sums 1005 + 1134 = 2139.00, not the 3144.00 that
    // adding 101 twice would give.
    EXPECT_EQ(grade->textoResumo(colunas->coluna(QStringLiteral("NUMPED"))), "2");
    EXPECT_EQ(semEspacoFixo(grade->textoResumo(colunas->coluna(QStringLiteral("VLTOTAL")))),
              "R$ 2.139,00");

    QString progresso;
    MensagensTeste mensagens(RespostaSim);
    // Reads the bar at every box; the last reading, taken at the summary, is what is checked.
    mensagens.aoMostrar = [&](const MensagensTeste::Mensagem&) {
        progresso = t.achar<QProgressBar>(QStringLiteral("prgBar"))->text();
    };
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));
    ASSERT_EQ(mensagens.mostradas.size(), 2);
    EXPECT_EQ(mensagens.mostradas[0].texto, "Confirma a liberação dos 2 pedidos listados?");
    EXPECT_EQ(mensagens.mostradas[1].tipo, "Sucesso");
    EXPECT_EQ(progresso, "2 de 2");
}

// The progress bar writes its numbers as the footers do, with thousands separators.
TEST(PrincipalManual, ProgressoComSeparadorDeMilhar) {
    PrincipalTeste t;
    // 4169 of 40000 shows Portuguese thousands dots, as the footers do.
    t.janela->mostrarProgresso(4169, 40000);
    EXPECT_EQ(t.achar<QProgressBar>(QStringLiteral("prgBar"))->text(), "4.169 de 40.000");
}

// The close question left open while the run ends is answered "Não" for the operator before the
// run's report or the preview opens: it never stands, stale, above them, and the window stays.
TEST(PrincipalManual, PerguntaDeFecharSaiQuandoAExecucaoTerminaAntes) {
    // The same check for a release and for a preview.
    for (const char* botao : {"btnLiberarPedidosManual", "btnSimular"}) {
        PrincipalTeste t(doisPedidos());
        pesquisarManual(t);
        // After its first order the engine waits until the question is open, then goes on.
        QSemaphore perguntaAberta;
        // The same hook as before: only the first signal after an order acts, by posting a close
        // and holding the engine until the question is open.
        bool primeiro = true;
        TDmdBD& dmd = t.executor->motor();
        const auto conexao = QObject::connect(
            &dmd, &TDmdBD::progressoAvancado, &dmd,
            [&] {
                if (!std::exchange(primeiro, false))
                    return;
                QMetaObject::invokeMethod(t.janela.get(), [&] { t.janela->close(); });
                perguntaAberta.acquire();
            },
            Qt::DirectConnection);
        QPointer<QDialog> pergunta;
        QStringList vistasComAPerguntaAberta;
        // Records any box or window that opens while the close question is still on screen.
        const auto anotar = [&](const QString& janela) {
            if (pergunta && pergunta->isVisible())
                vistasComAPerguntaAberta << janela;
        };
        MensagensTeste mensagens(RespostaSim);
        mensagens.aoMostrar = [&](const MensagensTeste::Mensagem& mensagem) {
            // Every other box is only noted.
            if (!mensagem.texto.startsWith(QStringLiteral("Há uma"))) {
                anotar(mensagem.tipo);
                return;
            }
            // Left open, as by an operator gone for a coffee, until the run has ended.
            pergunta = TMsg::Mensagens().FormMensagem();
            // Não becomes the answer once the loop below lets the box close, so if the run's end
            // closes the box, the window stays.
            mensagens.resposta = RespostaNao;
            perguntaAberta.release();
            QElapsedTimer espera;
            espera.start();
            // Spins until the close question closes, which the end of the run must do, or until 10
            // s pass.
            while (pergunta->isVisible() && espera.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        };
        // The preview; the message dialogs are the other answerer's.
        ModaisTeste modais([&](QWidget* janela) {
            // Message boxes are TFrmMsg and are left to the recorder above; any other modal is the
            // preview, which is noted and closed.
            if (qobject_cast<TFrmMsg*>(janela))
                return;
            anotar(QString::fromLatin1(janela->metaObject()->className()));
            janela->close();
        });
        t.clicar(QString::fromLatin1(botao));
        QObject::disconnect(conexao);

        // Empty means no summary and no preview opened while the close question stood.
        EXPECT_TRUE(vistasComAPerguntaAberta.isEmpty())
            << botao << ": " << vistasComAPerguntaAberta.join(' ').toStdString();
        EXPECT_EQ(mensagens.mostradas.size(), QLatin1String(botao) == "btnSimular" ? 1 : 3)
            << botao << ": the question, then the confirmation and the summary of a release";
        // A preview writes nothing, so 2 stay 'B'; a release clears both.
        EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(),
                  QLatin1String(botao) == "btnSimular" ? 2 : 0)
            << botao;
        EXPECT_TRUE(t.janela->isVisible()) << botao;
        // The session must not be left flagged as closing, since the operator never said Sim.
        EXPECT_FALSE(t.sessao->fechando) << botao;
    }
}

// "Liberar selecionados" releases the rows chosen in the grid, with the same question and
// summary; the others stay pending. With nothing chosen it says what to do.
TEST(PrincipalManual, LiberarSelecionadosSoOsEscolhidos) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    TGrade* grade = gradePedidos(t);
    // Clears the grid selection, so the first click has nothing chosen.
    grade->visao()->clearSelection();
    {
        MensagensTeste mensagens;
        t.clicar(QStringLiteral("btnLiberarSelecionados"));
        ASSERT_EQ(mensagens.mostradas.size(), 1);
        EXPECT_EQ(mensagens.mostradas[0].texto, "Selecione na grade os pedidos a liberar.");
    }
    // Finds 102's row by its number, not its position, and selects it.
    grade->visao()->selectRow(numerosListados(t).indexOf("102"));
    MensagensTeste mensagens(RespostaSim);
    t.clicar(QStringLiteral("btnLiberarSelecionados"));
    ASSERT_EQ(mensagens.mostradas.size(), 2);
    // The singular question says "selecionado", not "listado".
    EXPECT_EQ(mensagens.mostradas[0].texto, "Confirma a liberação do pedido selecionado?");
    EXPECT_EQ(mensagens.mostradas[1].tipo, "Sucesso");
    EXPECT_EQ(t.motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              QStringList({"101|B", "102|L"}));
    // Only 101 remains after the release and the new search.
    EXPECT_EQ(numerosListados(t), QStringList{"101"}) << "the list is searched again";
}

// Closing during a preview asks in the preview's words: nothing is written either way.
TEST(PrincipalManual, FecharDuranteASimulacaoPerguntaComoSimulacao) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    // Closes the window after the preview's first order.
    const auto conexao = t.aposOPrimeiroPedido([&] { t.janela->close(); });
    // The recorder answers the close question with Não, and the modal handler closes the preview
    // when it opens.
    MensagensTeste mensagens(RespostaNao);
    ModaisTeste modais([](QWidget* janela) { janela->close(); });
    t.clicar(QStringLiteral("btnSimular"));
    QObject::disconnect(conexao);
    // A preview asks no confirmation, so its close question is the only box.
    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_EQ(mensagens.mostradas[0].texto, "Há uma simulação da liberação em andamento.\r\r"
                                            "Interromper a simulação e fechar? A simulação não "
                                            "grava nada.");
    EXPECT_TRUE(t.janela->isVisible());
}

// "Interromper" does what the close question does, without closing: the run stops after the
// order it is on and keeps it; the rest stays pending.
TEST(PrincipalManual, InterromperParaAposOPedidoAtualSemFechar) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    auto* interromper = t.achar<QPushButton>(QStringLiteral("btnInterromper"));
    // The button is hidden outside a run.
    EXPECT_FALSE(interromper->isVisible());
    bool visivelDuranteExecucao = false;
    const auto conexao = t.aposOPrimeiroPedido([&] {
        // During the run, the button is both shown and enabled, and is clicked right after the
        // first order.
        visivelDuranteExecucao = interromper->isVisible() && interromper->isEnabled();
        QTest::mouseClick(interromper, Qt::LeftButton);
    });
    MensagensTeste mensagens(RespostaSim);
    t.clicar(QStringLiteral("btnLiberarPedidosManual"));
    QObject::disconnect(conexao);
    EXPECT_TRUE(visivelDuranteExecucao);
    EXPECT_TRUE(t.janela->isVisible());
    // It hides again once the run has stopped.
    EXPECT_FALSE(interromper->isVisible());
    // Order 101 was released; order 102 stays 'B'.
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(), 1);
    ASSERT_EQ(mensagens.mostradas.size(), 2);
    // The summary says the run was interrupted.
    EXPECT_TRUE(mensagens.mostradas[1].texto.contains("interrompida"))
        << mensagens.mostradas[1].texto.toStdString();
}

// A search holds the window: it shows the wait cursor and "Pesquisando..." while it runs.
TEST(PrincipalManual, PesquisaMostraQueEstaTrabalhando) {
    PrincipalTeste t(doisPedidos());
    t.janela->_irParaExecuaoManual();
    bool cursorDeEspera = false;
    bool statusVisivel = false;
    // modelReset fires while the search is filling the dataset, so the cursor and the status label
    // are read in mid-search.
    QObject::connect(t.janela->telaExecucaoManual()->dsrPesquisaPedidos(),
                     &QAbstractItemModel::modelReset, [&] {
                         cursorDeEspera = QApplication::overrideCursor() &&
                                          QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                         statusVisivel = t.achar<QLabel>(QStringLiteral("lblStatus"))->isVisible();
                     });
    t.clicar(QStringLiteral("btnPesquisar"));
    EXPECT_TRUE(cursorDeEspera);
    EXPECT_TRUE(statusVisivel);
    // The status keeps its text but is hidden once the search is over.
    EXPECT_EQ(t.achar<QLabel>(QStringLiteral("lblStatus"))->text(), "Pesquisando...");
    // No override cursor is left behind after the search.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(t.achar<QLabel>(QStringLiteral("lblStatus"))->isVisible());
}

// A long name shows its beginning in the description field, not its end.
TEST(PrincipalManual, DescricaoLongaMostraOComeco) {
    PrincipalTeste t;
    t.janela->_irParaExecuaoManual();
    // Sets a name wider than the field.
    QLineEdit* descricao = t.campo(QStringLiteral("edtDescricaoCliente"));
    descricao->setText(
        QStringLiteral("SUPERMERCADO E COMERCIO DE ALIMENTOS FERREIRA MOREIRA LTDA"));
    // Cursor at 0 keeps the start of the name in view.
    EXPECT_EQ(descricao->cursorPosition(), 0);
}

TEST(PrincipalManual, EnterNumFiltroPesquisa) {
    PrincipalTeste t(doisPedidos());
    t.janela->_irParaExecuaoManual();
    // An order number field, a date field and a code field; Enter in any of them searches.
    for (const char* campo : {"mskNumeroPedido", "dtLiberaPedidoFinal", "btnEdtCodCliente"}) {
        // Closes the dataset first, so the list can only come from the search that this Enter
        // starts.
        t.janela->telaExecucaoManual()->dsrPesquisaPedidos()->fechar();
        QLineEdit* filtro = t.campo(QString::fromLatin1(campo));
        filtro->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(filtro, Qt::Key_Return);
        // Waits for the search started by Enter before reading the list.
        t.aguardar();
        EXPECT_EQ(numerosListados(t), QStringList({"101", "102"})) << campo;
    }
}

// Enter in a code field checks the code first, as leaving the field for "Pesquisar" does: a
// code that does not exist is emptied with its warning and nothing is searched by it.
TEST(PrincipalManual, EnterNumCodigoConfereOCodigoAntesDePesquisar) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    QLineEdit* cliente = t.campo(QStringLiteral("btnEdtCodCliente"));
    const struct {
        const char* codigo;
        QStringList listados;
        int avisos;
    } casos[] = {
        {"999", {"101", "102"}, 1}, // the list searched before stays
        {"2", {"102"}, 0},
    };
    for (const auto& caso : casos) {
        MensagensTeste mensagens;
        cliente->setFocus(Qt::OtherFocusReason);
        // setText gives Enter the only chance to check the code, since the field is never left.
        cliente->setText(QString::fromLatin1(caso.codigo));
        QTest::keyClick(cliente, Qt::Key_Return);
        t.aguardar();
        ASSERT_EQ(mensagens.mostradas.size(), caso.avisos) << caso.codigo;
        if (caso.avisos > 0) {
            EXPECT_EQ(mensagens.mostradas[0].texto, "Cliente não encontrado");
            EXPECT_EQ(cliente->text(), "");
        }
        EXPECT_EQ(numerosListados(t), caso.listados) << caso.codigo;
    }
}

TEST(PrincipalManual, SairEVoltarEsvaziaAGradeEMantemOsFiltros) {
    PrincipalTeste t(doisPedidos());
    pesquisarManual(t);
    // The filters change after the search, without a new search, so the list still holds both
    // orders.
    t.campo(QStringLiteral("mskNumeroPedido"))->setText(QStringLiteral("101"));
    t.achar<TCampoData>(QStringLiteral("dtLiberaPedidoInicial"))->definirData({2026, 3, 1});
    ASSERT_EQ(numerosListados(t).size(), 2);

    // Leaving the page and opening it again.
    t.clicar(QStringLiteral("btnVoltarMenu1"));
    t.janela->_irParaExecuaoManual();
    // The grid comes back empty and the dataset closed, while the typed number and date are kept.
    EXPECT_TRUE(numerosListados(t).isEmpty());
    EXPECT_FALSE(t.janela->telaExecucaoManual()->dsrPesquisaPedidos()->aberta());
    EXPECT_EQ(t.campo(QStringLiteral("mskNumeroPedido"))->text(), "101");
    EXPECT_EQ(t.achar<TCampoData>(QStringLiteral("dtLiberaPedidoInicial"))->data(),
              QDate(2026, 3, 1));
    // The progress bar is not left showing either.
    EXPECT_FALSE(t.achar<QProgressBar>(QStringLiteral("prgBar"))->isVisible());
}

TEST(PrincipalCodigos, EscolherNaPesquisaPreencheOCodigoAvancaOFocoETrazONome) {
    PrincipalTeste t(doisPedidos());
    t.janela->_irParaExecuaoManual();
    // Runs inside the lookup dialog: searches "DOIS", runs the search and picks the row found.
    ModaisTeste modais([](QWidget* dialogo) {
        dialogo->findChild<QLineEdit*>(QStringLiteral("edtBusca"))->setText("DOIS");
        dialogo->findChild<QPushButton*>(QStringLiteral("btnBuscar"))->click();
        dialogo->findChild<QPushButton*>(QStringLiteral("btnSelecionar"))->click();
    });
    auto* cliente = t.achar<TButtonEdit>(QStringLiteral("btnEdtCodCliente"));
    // Triggers the action of the field's lookup button, which opens the dialog.
    cliente->botao()->trigger();
    // QTRY_COMPARE waits for the name, which arrives after the dialog has closed.
    QTRY_COMPARE(t.campo(QStringLiteral("edtDescricaoCliente"))->text(), "CLIENTE DOIS");
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].titulo, "PESQUISA DE CLIENTES");
    EXPECT_EQ(cliente->text(), "2");
    // After the pick, focus moves on to the next filter, the RCA code.
    EXPECT_EQ(t.janela->focusWidget(), t.campo(QStringLiteral("btnEdtCodRCA")));
}

// A date that does not exist, half a date or an inverted period stops the search with a
// warning that says what is wrong, on both pages that search by period; what was typed stays.
TEST(PrincipalCampoData, DataInvalidaOuPeriodoInvertidoDizemOQueEstaErrado) {
    const struct {
        const char* inicial;
        const char* final_;
        const char* aviso;
        bool focoNaInicial;
    } casos[] = {
        {"31/02/2026", "10/03/2026", "Data inicial inválida: 31/02/2026", true},
        {"10/03/2026", "07/02/____", "Data final inválida: 07/02/____", false},
        {"11/03/2026", "10/03/2026", "Data inicial maior que a data final", true},
        {"__/__/____", "10/03/2026", "Informe a data inicial", true},
    };
    const struct {
        const char* inicial;
        const char* final_;
        const char* botao;
        void (TFrmPrincipal::*irPara)();
    } paginas[] = {
        {"dtLiberaPedidoInicial", "dtLiberaPedidoFinal", "btnPesquisar",
         &TFrmPrincipal::_irParaExecuaoManual},
        {"dtLogInicial", "dtLogFinal", "btnPesquisarLog", &TFrmPrincipal::_irParaLog},
    };
    // One harness for every case, since none of them writes anything.
    PrincipalTeste t;
    for (const auto& pagina : paginas) {
        (t.janela.get()->*pagina.irPara)();
        for (const auto& caso : casos) {
            auto* inicial = t.achar<TCampoData>(QString::fromLatin1(pagina.inicial));
            auto* final_ = t.achar<TCampoData>(QString::fromLatin1(pagina.final_));
            // setText writes the raw masked text, blanks as '_' included.
            inicial->setText(QString::fromLatin1(caso.inicial));
            final_->setText(QString::fromLatin1(caso.final_));
            MensagensTeste mensagens;
            t.clicar(QString::fromLatin1(pagina.botao));
            ASSERT_EQ(mensagens.mostradas.size(), 1) << caso.inicial;
            EXPECT_EQ(mensagens.mostradas[0].texto, QString::fromUtf8(caso.aviso));
            EXPECT_EQ(mensagens.mostradas[0].titulo, "Atenção");
            TCampoData* esperado = caso.focoNaInicial ? inicial : final_;
            EXPECT_EQ(t.janela->focusWidget(), esperado) << caso.inicial;
            // The cursor goes to the start of the faulty field, ready to retype it.
            EXPECT_EQ(esperado->cursorPosition(), 0);
            // The faulty text is left as typed so the operator sees it.
            EXPECT_EQ(inicial->displayText(), QString::fromLatin1(caso.inicial)) << "nothing wiped";
        }
    }
}

// Under an English system the calendar's month and day names are still Portuguese.
TEST(PrincipalCampoData, CalendarioEmPortuguesEmSistemaIngles) {
    // Keeps the default locale so it can be put back afterwards.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The harness is built after the switch, so the window is built under the English default.
    PrincipalTeste t;
    t.janela->_irParaExecuaoManual();
    auto* campo = t.achar<TCampoData>(QStringLiteral("dtLiberaPedidoInicial"));
    ASSERT_FALSE(campo->actions().isEmpty());
    // The field's first action opens the calendar; the calendar is then looked up by name.
    campo->actions().first()->trigger();
    auto* calendario = campo->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
    // Restored before the first ASSERT, so an early return cannot leave the English default set
    // for the tests that follow.
    QLocale::setDefault(anterior);
    ASSERT_NE(calendario, nullptr);
    // The calendar's own locale still gives Portuguese month names, with March as "março".
    EXPECT_EQ(calendario->locale().monthName(3), "março");
    // Hides the calendar popup so it does not outlive the test.
    calendario->hide();
}
