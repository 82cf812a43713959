/*
 * Exercises the search dialogs with real Qt input events over a test database seeded from the
 * fixture below, checking grid contents, focus, modal windows and the code handed back. The
 * helpers find controls by object name, so a renamed widget shows up here as a failed lookup.
 * Modal windows are observed through a ModaisTeste, which must be built before the code that opens
 * them; it records each window in vistas and either runs a given action on it or closes it.
 * FormularioCodigo wires a code field to ValidarCodigo and SelecionarCodigo, as a calling screen
 * would, so the tests can check the field, its description and the focus afterwards.
 */
#include "db/Conexao.h"
#include "db/Query.h"
#include "support/BancoTeste.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/lookup/UFrmConsultaWinthor.h"
#include "ui/lookup/UFrmConsultaWinthorFornecedor.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <utility>

namespace {

using T = TTipoConsulta;

// Three clients whose names all contain an O, one active employee with code 7, and two suppliers:
// a legal entity ('J', with CNPJ) and a natural person ('F', with CPF). Both supplier names
// contain an A. The searches in the tests depend on these exact rows.
const char* const fixture = R"SQL(
INSERT INTO PCCLIENT (CODCLI, CLIENTE) VALUES
    (1, 'MERCADO BOM PRECO'), (2, 'PADARIA SAO JOSE'), (3, 'ACOUGUE BOI GORDO');
INSERT INTO PCEMPR (MATRICULA, NOME, SITUACAO) VALUES (7, 'ANA OPERADORA', 'A');
INSERT INTO PCFORNEC (CODFORNEC, FORNECEDOR, CGC, TIPOPESSOA, REVENDA) VALUES
    (1, 'DISTRIBUIDORA ALFA LTDA', '12.345.678/0001-90', 'J', 'N'),
    (2, 'JOAO DA SILVA', '123.456.789-01', 'F', 'N');
)SQL";

// Failure is reported with EXPECT rather than ASSERT, because the ASSERT macros only compile in
// functions returning void. The name is attached to the failure message, and the lookup result is
// returned either way.
template <class W> W* filho(QWidget* janela, const char* nome) {
    W* widget = janela->findChild<W*>(QString::fromLatin1(nome));
    EXPECT_NE(widget, nullptr) << nome;
    return widget;
}

// The grid's table view, which takes keyboard focus and mouse clicks. The TGrade around it is
// found separately under "grdResultado".
QTableView* visaoDaGrade(QWidget* janela) {
    return filho<QTableView>(janela, "grdResultadoDBTableView1");
}

// The control that holds (or, once its window is active again, gets back) the focus.
bool focado(const QWidget* controle) {
    return controle->window()->focusWidget() == controle;
}

int linhasNaGrade(QWidget* janela) {
    const QAbstractItemModel* modelo = visaoDaGrade(janela)->model();
    // Before the first search the view may have no model yet, and that case counts as zero rows.
    return modelo ? modelo->rowCount() : 0;
}

// Types text as a keyboard would, letters beyond ASCII included.
void digitar(QWidget* campo, const QString& texto) {
    for (const QChar letra : texto) {
        // The key code is 0 and the letter travels only as the event text. A line edit inserts
        // that text, so accented letters arrive as typed even though they have no Qt::Key of their
        // own.
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(letra));
        QApplication::sendEvent(campo, &tecla);
    }
}

void buscar(QWidget* dialogo, const QString& texto) {
    auto* edtBusca = filho<QLineEdit>(dialogo, "edtBusca");
    // Clearing first makes each call search for exactly the given text instead of appending to the
    // previous search.
    edtBusca->clear();
    digitar(edtBusca, texto);
    QTest::mouseClick(filho<QPushButton>(dialogo, "btnBuscar"), Qt::LeftButton);
}

void duploCliqueNaLinha(QWidget* dialogo, int linha) {
    QTableView* visao = visaoDaGrade(dialogo);
    // Column 1 is the description column. The cell's visual rect is in viewport coordinates, which
    // is what a click sent to viewport() expects.
    const QPoint ponto = visao->visualRect(visao->model()->index(linha, 1)).center();
    QTest::mouseDClick(visao->viewport(), Qt::LeftButton, Qt::NoModifier, ponto);
}

// Drives the search dialog when it opens; any other modal window (a message box) is closed.
ModaisTeste::Acao noDialogo(std::function<void(TFrmConsultaBase*)> acao) {
    // acao is captured by value because the returned action is called later, after this function
    // has returned.
    return [acao](QWidget* janela) {
        if (auto* dialogo = qobject_cast<TFrmConsultaBase*>(janela))
            acao(dialogo);
        else
            ModaisTeste::fechar(janela);
    };
}

// Runs code with the database closed: any query it tried would fail and show the error box.
template <class F> void semBanco(F&& codigo) {
    // The database is reconnected afterwards so the rest of the test can query again.
    BDWinthor->desconectar();
    codigo();
    BDWinthor->conectar();
}

class DialogoConsulta : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so banco is set up with the fixture before
    // consulta is built over *BDWinthor.
    DialogoConsulta() : banco(QString::fromUtf8(fixture)) {}

    // TipoPesquisa is set before show(). The wait for an active window makes the focus checks and
    // key events that follow reach this dialog.
    void abrir(TFrmConsultaBase& dialogo, T tipo) {
        dialogo.TipoPesquisa = tipo;
        dialogo.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    }

    BancoTeste banco;
    TConsulta consulta{*BDWinthor};
};

// A window of the main screen's kind: a code field, its description and one more control.
struct FormularioCodigo {
    // The layout is parented to janela and reparents each added widget, so janela owns the
    // controls the raw pointers refer to. consulta is captured by reference in both connections,
    // so it must outlive this object. The description is disabled and so takes no focus; when
    // focus leaves the code field it lands on proximo.
    explicit FormularioCodigo(const TConsulta& consulta) {
        auto* disposicao = new QVBoxLayout(&janela);
        codigo = new TButtonEdit;
        codigo->setObjectName(QStringLiteral("btnEdtCodCliente"));
        descricao = new QLineEdit;
        descricao->setObjectName(QStringLiteral("edtDescricaoCliente"));
        descricao->setEnabled(false);
        proximo = new QPushButton(QStringLiteral("Pesquisar"));
        disposicao->addWidget(codigo);
        disposicao->addWidget(descricao);
        disposicao->addWidget(proximo);
        // Leaving the field validates the typed code and fills the description, exactly as the
        // tests below call ValidarCodigo directly.
        QObject::connect(codigo, &TButtonEdit::saiu, [this, &consulta] {
            ValidarCodigo(consulta, T::cliente, codigo, descricao,
                          QStringLiteral("Cliente não encontrado"));
        });
        // The field's button opens the search dialog with janela as its parent.
        QObject::connect(codigo, &TButtonEdit::botaoClicado, [this, &consulta] {
            SelecionarCodigo(consulta, T::cliente, codigo, &janela);
        });
        janela.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    QWidget janela;
    TButtonEdit* codigo;
    QLineEdit* descricao;
    QPushButton* proximo;
};

} // namespace

// The first search fills the grid so that emptying it can be seen. The whitespace-only search then
// runs with the database closed: any query would raise an error box in vistas. Instead no window
// appears, the grid is emptied, its placeholder asks for a search, focus returns to the search
// field and the dialog stays open.
TEST_F(DialogoConsulta, BuscaSoDeBrancosNaoConsultaEEsvaziaAGrade) {
    TFrmConsultaWinthor dialogo(consulta);
    abrir(dialogo, T::cliente);
    buscar(&dialogo, QStringLiteral("MERCADO"));
    ASSERT_EQ(linhasNaGrade(&dialogo), 1);

    ModaisTeste modais;
    semBanco([&] { buscar(&dialogo, QStringLiteral("   ")); });
    EXPECT_TRUE(modais.vistas.isEmpty());
    EXPECT_EQ(linhasNaGrade(&dialogo), 0);
    EXPECT_EQ(filho<TGrade>(&dialogo, "grdResultado")->textoVazio(),
              "Digite o que procura e clique em \"Pesquisar\".")
        << "the empty grid says what it waits for";
    EXPECT_TRUE(focado(filho<QLineEdit>(&dialogo, "edtBusca")));
    EXPECT_TRUE(dialogo.isVisible());
}

// Both dialogs: the description runs to the grid's right edge, and the codes sit on the right
// of their cells as in the main window's grids.
TEST_F(DialogoConsulta, DescricaoOcupaARestoDaGradeECodigosADireita) {
    TFrmConsultaWinthor generico(consulta);
    TFrmConsultaWinthorFornecedor fornecedor(consulta);
    for (TFrmConsultaBase* dialogo :
         {static_cast<TFrmConsultaBase*>(&generico), static_cast<TFrmConsultaBase*>(&fornecedor)}) {
        abrir(*dialogo, T::fornecedor);
        buscar(dialogo, QStringLiteral("A"));
        QTableView* visao = visaoDaGrade(dialogo);
        ASSERT_GT(visao->model()->rowCount(), 0);
        const QHeaderView* titulos = visao->horizontalHeader();
        // The description column's right edge meets the viewport's width, so no gap is left after
        // the last column.
        EXPECT_EQ(titulos->sectionViewportPosition(1) + titulos->sectionSize(1),
                  visao->viewport()->width());
        EXPECT_EQ(visao->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(visao->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignLeft | Qt::AlignVCenter));
    }
}

// Lowercase text with accents, typed through digitar, comes out in capitals, accented letters
// included.
TEST_F(DialogoConsulta, LetrasDigitadasViramMaiusculas) {
    TFrmConsultaWinthor dialogo(consulta);
    abrir(dialogo, T::cliente);
    auto* edtBusca = filho<QLineEdit>(&dialogo, "edtBusca");
    EXPECT_TRUE(focado(edtBusca));
    digitar(edtBusca, QStringLiteral("padaria são joão"));
    EXPECT_EQ(edtBusca->text(), "PADARIA SÃO JOÃO");
}

// Return in the search field moves focus to the next control like Tab: the result set is not
// opened and no window appears.
TEST_F(DialogoConsulta, EnterPassaAoProximoControleSemBuscar) {
    TFrmConsultaWinthor dialogo(consulta);
    abrir(dialogo, T::cliente);
    ModaisTeste modais;
    auto* edtBusca = filho<QLineEdit>(&dialogo, "edtBusca");
    QTest::keyClicks(edtBusca, QStringLiteral("MERCADO"));
    QTest::keyClick(edtBusca, Qt::Key_Return);
    auto* btnBuscar = filho<QPushButton>(&dialogo, "btnBuscar");
    EXPECT_TRUE(focado(btnBuscar));
    EXPECT_FALSE(dialogo.dsResultado()->aberta());
    EXPECT_TRUE(modais.vistas.isEmpty());

    // On the focused button, Enter presses it; on the grid, it moves on again.
    QTest::keyClick(btnBuscar, Qt::Key_Enter, Qt::KeypadModifier);
    // The keypad Enter pressed the button. Only "MERCADO BOM PRECO" matches, and focus then lands
    // on the grid.
    EXPECT_EQ(linhasNaGrade(&dialogo), 1);
    QTableView* visao = visaoDaGrade(&dialogo);
    EXPECT_TRUE(focado(visao));
    QTest::keyClick(visao, Qt::Key_Return);
    // Return on the grid moves focus on without selecting, which is why the dialog stays visible.
    EXPECT_TRUE(focado(filho<QPushButton>(&dialogo, "btnSelecionar")));
    EXPECT_TRUE(dialogo.isVisible());
}

// Each round starts on the search field and presses Tab once per expected name. The list ends on
// edtBusca, so the cycle has to close. The supplier dialog adds cmbFiltro just before the search
// field.
TEST_F(DialogoConsulta, TabPercorreOsControlesNaOrdemDoFormulario) {
    TFrmConsultaWinthor generico(consulta);
    TFrmConsultaWinthorFornecedor fornecedor(consulta);
    const std::pair<TFrmConsultaBase*, QStringList> casos[] = {
        {&generico,
         {"btnBuscar", "grdResultadoDBTableView1", "btnSelecionar", "btnCancelar", "edtBusca"}},
        {&fornecedor,
         {"btnBuscar", "grdResultadoDBTableView1", "btnSelecionar", "btnCancelar", "cmbFiltro",
          "edtBusca"}},
    };
    for (const auto& [dialogo, ordem] : casos) {
        abrir(*dialogo, T::fornecedor);
        QStringList percorrido;
        for (int i = 0; i < ordem.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            percorrido << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(percorrido, ordem);
        // Hiding the first dialog leaves the second as the only window that can hold
        // QApplication's focus in the next round.
        dialogo->hide();
    }
}

// Three ways of selecting with no current row: before any search, a double click on the empty
// grid, and after a search with no matches (whose warning box ModaisTeste closes). Each keeps the
// dialog open, puts focus back on the search field and selects no code.
TEST_F(DialogoConsulta, SelecionarSemResultadoMantemODialogoAberto) {
    TFrmConsultaWinthor dialogo(consulta);
    abrir(dialogo, T::cliente);
    ModaisTeste modais;
    auto* edtBusca = filho<QLineEdit>(&dialogo, "edtBusca");
    auto* btnSelecionar = filho<QPushButton>(&dialogo, "btnSelecionar");

    QTest::mouseClick(btnSelecionar, Qt::LeftButton);
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_TRUE(focado(edtBusca));
    QTest::mouseDClick(visaoDaGrade(&dialogo)->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(40, 10));
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_TRUE(focado(edtBusca));

    buscar(&dialogo, QStringLiteral("NINGUEM"));
    QTest::mouseClick(btnSelecionar, Qt::LeftButton);
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_TRUE(focado(edtBusca));
    EXPECT_EQ(dialogo.CodigoSelecionado, "");
}

// A search with no matches clears the rows left by the earlier search, shows a standard warning
// box, and swaps the grid's placeholder for one that differs from the initial prompt. The footer
// summary reads "0".
TEST_F(DialogoConsulta, BuscaSemResultadoAvisaNaCaixaPadrao) {
    TFrmConsultaWinthor dialogo(consulta);
    abrir(dialogo, T::cliente);
    buscar(&dialogo, QStringLiteral("MERCADO"));
    ASSERT_EQ(linhasNaGrade(&dialogo), 1);

    ModaisTeste modais;
    buscar(&dialogo, QStringLiteral("NINGUEM"));
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].classe, "QMessageBox");
    EXPECT_EQ(modais.vistas[0].titulo, "Atenção");
    EXPECT_EQ(modais.vistas[0].texto, "Nenhum resultado para sua pesquisa");
    EXPECT_EQ(modais.vistas[0].icone, QMessageBox::Warning);
    EXPECT_TRUE(focado(filho<QLineEdit>(&dialogo, "edtBusca")));
    EXPECT_EQ(linhasNaGrade(&dialogo), 0);
    auto* grade = filho<TGrade>(&dialogo, "grdResultado");
    EXPECT_EQ(grade->textoVazio(), "Sem dados a serem exibidos");
    EXPECT_EQ(grade->textoResumo(0), "0");
}

// Pesquisar shows the dialog modally and returns only after the action has run. "O" matches all
// three clients, and the double click on row 1 returns MERCADO's code.
TEST_F(DialogoConsulta, DuploCliqueDevolveOCodigoDaLinha) {
    int linhas = 0;
    QString rodape;
    ModaisTeste modais(noDialogo([&](TFrmConsultaBase* dialogo) {
        buscar(dialogo, QStringLiteral("O"));
        linhas = linhasNaGrade(dialogo);
        rodape = filho<TGrade>(dialogo, "grdResultado")->textoResumo(0);
        // In description order: ACOUGUE (3), MERCADO (1), PADARIA (2).
        duploCliqueNaLinha(dialogo, 1);
    }));
    EXPECT_EQ(consulta.Pesquisar(T::cliente), "1");
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(rodape, "3");
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].titulo, "PESQUISA DE CLIENTES");
}

// With no action, ModaisTeste closes each dialog, so Pesquisar returns an empty code. The supplier
// type gets its own dialog class; the other types share the generic one.
TEST_F(DialogoConsulta, TituloDaPesquisaNomeiaORegistro) {
    const std::pair<T, QString> casos[] = {
        {T::cliente, QStringLiteral("PESQUISA DE CLIENTES")},
        {T::usuario, QStringLiteral("PESQUISA DE USUÁRIOS")},
        {T::rca, QStringLiteral("PESQUISA DE RCAS")},
        {T::fornecedor, QStringLiteral("PESQUISA DE FORNECEDORES")},
    };
    for (const auto& [tipo, titulo] : casos) {
        ModaisTeste modais; // closes the dialog as its close box would
        EXPECT_EQ(consulta.Pesquisar(tipo), "");
        ASSERT_EQ(modais.vistas.size(), 1);
        EXPECT_EQ(modais.vistas[0].titulo, titulo);
        EXPECT_EQ(modais.vistas[0].classe,
                  tipo == T::fornecedor ? "TFrmConsultaWinthorFornecedor" : "TFrmConsultaWinthor");
    }
}

// The braces destroy the first ModaisTeste before the second is built. The second search checks
// that nothing carries over from the first: the search text is empty and the grid has no rows.
TEST_F(DialogoConsulta, CadaPesquisaComecaComUmDialogoNovo) {
    {
        ModaisTeste primeira(noDialogo([](TFrmConsultaBase* dialogo) {
            buscar(dialogo, QStringLiteral("ANA"));
            QTest::mouseClick(filho<QPushButton>(dialogo, "btnSelecionar"), Qt::LeftButton);
        }));
        EXPECT_EQ(consulta.Pesquisar(T::usuario), "7");
    }

    QString busca = QStringLiteral("?");
    int linhas = -1;
    ModaisTeste segunda(noDialogo([&](TFrmConsultaBase* dialogo) {
        busca = filho<QLineEdit>(dialogo, "edtBusca")->text();
        linhas = linhasNaGrade(dialogo);
        QTest::mouseClick(filho<QPushButton>(dialogo, "btnCancelar"), Qt::LeftButton);
    }));
    EXPECT_EQ(consulta.Pesquisar(T::usuario), "");
    EXPECT_EQ(busca, "");
    EXPECT_EQ(linhas, 0);
}

// The filter defaults to the description. Worked cases: "SILVA" by description finds supplier 2;
// "1" by code finds 1; the CNPJ matches with or without punctuation, and its first eight digits
// are enough; the CPF finds 2.
TEST_F(DialogoConsulta, DialogoDeFornecedorBuscaPeloFiltroEscolhido) {
    TFrmConsultaWinthorFornecedor dialogo(consulta);
    abrir(dialogo, T::fornecedor);
    auto* cmbFiltro = filho<QComboBox>(&dialogo, "cmbFiltro");
    QStringList itens;
    for (int i = 0; i < cmbFiltro->count(); ++i)
        itens << cmbFiltro->itemText(i);
    EXPECT_EQ(itens, QStringList({"Descrição", "Código", "CNPJ", "CPF"}));
    EXPECT_EQ(cmbFiltro->currentIndex(), 0);

    const struct {
        int filtro;
        const char* texto;
        QString codigo;
    } casos[] = {
        {0, "SILVA", "2"},
        {1, "1", "1"},
        {2, "12.345.678/0001-90", "1"},
        {2, "12345678", "1"},
        {3, "123.456.789-01", "2"},
    };
    for (const auto& caso : casos) {
        cmbFiltro->setCurrentIndex(caso.filtro);
        buscar(&dialogo, QString::fromUtf8(caso.texto));
        ASSERT_EQ(linhasNaGrade(&dialogo), 1) << caso.texto;
        EXPECT_EQ(dialogo.dsResultado()->index(0, 0).data().toString(), caso.codigo);
    }
    // The last search left only supplier 2 in the grid, so selecting returns "2" and closes the
    // dialog.
    QTest::mouseClick(filho<QPushButton>(&dialogo, "btnSelecionar"), Qt::LeftButton);
    EXPECT_EQ(dialogo.CodigoSelecionado, "2");
    EXPECT_FALSE(dialogo.isVisible());
}

// Cancelling a search opened from the code field empties both the code and its description,
// returns false and moves focus on to the next control, without showing any message.
TEST_F(DialogoConsulta, CancelarAPartirDoCampoDeCodigoEsvaziaOCampo) {
    FormularioCodigo formulario(consulta);
    formulario.codigo->setText(QStringLiteral("1"));
    formulario.descricao->setText(QStringLiteral("MERCADO BOM PRECO"));
    formulario.codigo->setFocus();
    MensagensTeste mensagens;
    ModaisTeste modais(noDialogo([](TFrmConsultaBase* dialogo) {
        QTest::mouseClick(filho<QPushButton>(dialogo, "btnCancelar"), Qt::LeftButton);
    }));
    EXPECT_FALSE(SelecionarCodigo(consulta, T::cliente, formulario.codigo, &formulario.janela));
    EXPECT_EQ(formulario.codigo->text(), "");
    EXPECT_EQ(formulario.descricao->text(), "");
    EXPECT_TRUE(focado(formulario.proximo));
    EXPECT_TRUE(mensagens.mostradas.isEmpty());
}

TEST_F(DialogoConsulta, SelecionarAPartirDoCampoDeCodigoPreencheADescricao) {
    FormularioCodigo formulario(consulta);
    MensagensTeste mensagens;
    ModaisTeste modais(noDialogo([](TFrmConsultaBase* dialogo) {
        buscar(dialogo, QStringLiteral("PADARIA"));
        QTest::mouseClick(filho<QPushButton>(dialogo, "btnSelecionar"), Qt::LeftButton);
    }));
    // Clicking first focuses the code field. Triggering the button's action then emits
    // botaoClicado, which runs SelecionarCodigo through the connection made in FormularioCodigo.
    QTest::mouseClick(formulario.codigo, Qt::LeftButton);
    formulario.codigo->botao()->trigger();
    EXPECT_EQ(formulario.codigo->text(), "2");
    EXPECT_EQ(formulario.descricao->text(), "PADARIA SAO JOSE");
    EXPECT_TRUE(focado(formulario.proximo));
    EXPECT_TRUE(mensagens.mostradas.isEmpty());
}

// An unknown code raises one alert, empties both fields and keeps focus on the code so it can be
// typed again. A valid code afterwards fills the description without another message.
TEST_F(DialogoConsulta, CodigoInexistenteAvisaEEsvaziaOCampo) {
    FormularioCodigo formulario(consulta);
    MensagensTeste mensagens;
    formulario.descricao->setText(QStringLiteral("ANTERIOR"));
    formulario.codigo->setText(QStringLiteral("999"));
    EXPECT_FALSE(ValidarCodigo(consulta, T::cliente, formulario.codigo, formulario.descricao,
                               QStringLiteral("Cliente não encontrado")));
    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_EQ(mensagens.mostradas[0].tipo, "Alerta");
    EXPECT_EQ(mensagens.mostradas[0].texto, "Cliente não encontrado");
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Atenção");
    EXPECT_EQ(formulario.codigo->text(), "");
    EXPECT_TRUE(focado(formulario.codigo));
    EXPECT_EQ(formulario.descricao->text(), "");

    formulario.codigo->setText(QStringLiteral("3"));
    EXPECT_TRUE(ValidarCodigo(consulta, T::cliente, formulario.codigo, formulario.descricao,
                              QStringLiteral("Cliente não encontrado")));
    EXPECT_EQ(formulario.descricao->text(), "ACOUGUE BOI GORDO");
    EXPECT_EQ(mensagens.mostradas.size(), 1);
}

// An empty code clears the description and returns false without any query; with the database
// closed, a query would have failed and shown a message.
TEST_F(DialogoConsulta, CodigoVazioNaoConsultaEEsvaziaADescricao) {
    FormularioCodigo formulario(consulta);
    MensagensTeste mensagens;
    formulario.descricao->setText(QStringLiteral("ANTERIOR"));
    semBanco([&] {
        EXPECT_FALSE(ValidarCodigo(consulta, T::cliente, formulario.codigo, formulario.descricao,
                                   QStringLiteral("Cliente não encontrado")));
    });
    EXPECT_EQ(formulario.descricao->text(), "");
    EXPECT_TRUE(mensagens.mostradas.isEmpty());
}

// Letters, the hyphen and the space are dropped, and only the digits stay in the field.
TEST_F(DialogoConsulta, CampoDeCodigoAceitaSoDigitos) {
    FormularioCodigo formulario(consulta);
    QTest::keyClicks(formulario.codigo, QStringLiteral("1a2-3 "));
    EXPECT_EQ(formulario.codigo->text(), "123");
}
