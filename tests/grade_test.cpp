#include "support/ImpressaoQt.h"
#include "support/PastaTemporaria.h"
#include "ui/ExportacaoGrade.h"
#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/ModeloTabela.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Rows of (text, value) that can be swapped for others with a reset, as a new search does.
class ModeloValores : public QAbstractTableModel {
public:
    void trocar(QList<double> valores) {
        beginResetModel();
        valores_ = std::move(valores);
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return int(valores_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& indice, int papel) const override {
        if (papel != Qt::DisplayRole && papel != Qt::EditRole)
            return {};
        const double valor = valores_.at(indice.row());
        return indice.column() == 0 ? QVariant(QStringLiteral("L%1").arg(indice.row()))
                                    : QVariant(valor);
    }

private:
    QList<double> valores_;
};

} // namespace

TEST(Grade, RodapeSomaEContaPelasRegrasRegionais) {
    ModeloValores modelo;
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.definirResumo(0, TGrade::Resumo::contagem);
    grade.definirResumo(1, TGrade::Resumo::soma, QStringLiteral("Total: %1"), 2);
    EXPECT_EQ(grade.textoResumo(0), "0");
    EXPECT_EQ(grade.textoResumo(1), "Total: 0,00");

    modelo.trocar({1000.5, 2.25, 0.0});
    EXPECT_EQ(grade.textoResumo(0), "3");
    EXPECT_EQ(grade.textoResumo(1), "Total: 1.002,75");
    EXPECT_EQ(grade.textoResumo(5), "");

    // The currency format of the order grid: a negative sum takes its own form.
    grade.definirResumo(1, TGrade::Resumo::soma, QStringLiteral("R$ %1;-R$ %1"), 2);
    EXPECT_EQ(grade.textoResumo(1), "R$ 1.002,75");
    modelo.trocar({-1234.5, 0.0});
    EXPECT_EQ(grade.textoResumo(1), "-R$ 1.234,50");
    modelo.trocar({-0.001, 0.0}); // rounds to no cents: no minus sign
    EXPECT_EQ(grade.textoResumo(1), "R$ 0,00");
}

TEST(Grade, LargurasELinhaAtualSobrevivemANovosResultados) {
    ModeloValores modelo;
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.definirLarguraColuna(0, 149);
    grade.definirLarguraColuna(1, 391);
    EXPECT_EQ(grade.linhaAtual(), -1);

    modelo.trocar({1, 2, 3});
    EXPECT_EQ(grade.linhaAtual(), 0);
    grade.irParaLinha(2);
    EXPECT_EQ(grade.linhaAtual(), 2);

    modelo.trocar({4, 5});
    EXPECT_EQ(grade.linhaAtual(), 0);
    EXPECT_EQ(grade.visao()->columnWidth(0), 149);
    EXPECT_EQ(grade.visao()->columnWidth(1), 391);

    modelo.trocar({});
    EXPECT_EQ(grade.linhaAtual(), -1);
    EXPECT_EQ(grade.visao()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grade.visao()->verticalHeader()->isVisibleTo(&grade));
}

namespace {

QList<double> valoresExibidos(const TGrade& grade) {
    QList<double> valores;
    const QAbstractItemModel* exibido = grade.visao()->model();
    for (int linha = 0; linha < exibido->rowCount(); ++linha)
        valores << exibido->index(linha, 1).data(Qt::EditRole).toDouble();
    return valores;
}

} // namespace

// A click on a column title sorts what the grid shows (again: the other way), by the raw value;
// the model keeps its order, so the current row still names the model's row.
TEST(Grade, CliqueNoTituloOrdenaAExibicaoENaoOModelo) {
    ModeloValores modelo;
    modelo.trocar({30, 4, 200});
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.resize(400, 200);
    grade.show();
    EXPECT_EQ(valoresExibidos(grade), QList<double>({30, 4, 200})) << "no order of its own";

    QHeaderView* titulos = grade.visao()->horizontalHeader();
    const QPoint titulo(titulos->sectionViewportPosition(1) + 5, titulos->height() / 2);
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, titulo);
    EXPECT_EQ(valoresExibidos(grade), QList<double>({4, 30, 200})) << "numbers, not texts";
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, titulo);
    EXPECT_EQ(valoresExibidos(grade), QList<double>({200, 30, 4}));

    grade.visao()->setCurrentIndex(grade.visao()->model()->index(0, 0));
    EXPECT_EQ(grade.linhaAtual(), 2) << "200 is the model's third row";
    grade.irParaLinha(1);
    EXPECT_EQ(grade.visao()->currentIndex().row(), 2) << "4 is shown last";
    EXPECT_EQ(modelo.index(0, 1).data().toDouble(), 30);
}

// A filter leaves rows of the model out of everything the grid shows: the rows, the footer, the
// current row and the export; told that its answers changed, it lets them back.
TEST(Grade, FiltroDeixaLinhasForaDoRodapeDaLinhaAtualEDaExportacao) {
    ModeloValores modelo;
    modelo.trocar({1000.5, 2.25, 0.5});
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.definirResumo(0, TGrade::Resumo::contagem);
    grade.definirResumo(1, TGrade::Resumo::soma, QStringLiteral("%1"), 2);
    grade.irParaLinha(0);
    double limite = 100;
    grade.definirFiltro(
        [&](int linha) { return modelo.index(linha, 1).data().toDouble() < limite; });
    EXPECT_EQ(grade.linhasExibidas(), QList<int>({1, 2}));
    EXPECT_EQ(valoresExibidos(grade), QList<double>({2.25, 0.5}));
    EXPECT_EQ(grade.textoResumo(0), "2");
    EXPECT_EQ(grade.textoResumo(1), "2,75");
    EXPECT_EQ(grade.linhaAtual(), 1) << "the row left out is no longer current";
    grade.irParaLinha(0);
    EXPECT_EQ(grade.linhaAtual(), 1) << "a row left out cannot be made current";

    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("filtrada.csv"));
    ASSERT_EQ(ExportarModelo(*grade.visao()->model(), caminho), "");
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll().mid(3).count('\n'), 3) << "the titles and the two rows shown";

    limite = 2000;
    grade.filtroAlterado();
    EXPECT_EQ(grade.textoResumo(0), "3");
    EXPECT_EQ(grade.linhasExibidas(), QList<int>({0, 1, 2}));
}

// The current row is marked, never selected: a selection would hide the row's own colours
// (the red of a cut item). Tab leaves the grid for the next control.
TEST(Grade, LinhaAtualSemSelecaoETabSaiDaGrade) {
    ModeloValores modelo;
    QWidget janela;
    auto* grade = new TGrade(&janela);
    auto* proximo = new QLineEdit(&janela);
    auto* disposicao = new QVBoxLayout(&janela);
    disposicao->addWidget(grade);
    disposicao->addWidget(proximo);
    grade->definirModelo(&modelo);
    modelo.trocar({1, 2});
    janela.show();
    QApplication::setActiveWindow(&janela);

    EXPECT_EQ(grade->linhaAtual(), 0);
    EXPECT_FALSE(grade->visao()->selectionModel()->hasSelection());
    grade->irParaLinha(1);
    EXPECT_FALSE(grade->visao()->selectionModel()->hasSelection());

    grade->visao()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(grade->visao(), Qt::Key_Tab);
    EXPECT_TRUE(proximo->hasFocus());
}

namespace {

// The machine's regional settings for a test's length (the tests run under Brazilian ones).
class RegionalDoSistema {
public:
    explicit RegionalDoSistema(const QLocale& local) : anterior_(QLocale()) {
        QLocale::setDefault(local);
    }
    ~RegionalDoSistema() { QLocale::setDefault(anterior_); }
    RegionalDoSistema(const RegionalDoSistema&) = delete;
    RegionalDoSistema& operator=(const RegionalDoSistema&) = delete;

private:
    const QLocale anterior_;
};

QStringList textosExibidos(const TGrade& grade, int coluna) {
    QStringList textos;
    const QAbstractItemModel* exibido = grade.visao()->model();
    for (int linha = 0; linha < exibido->rowCount(); ++linha)
        textos << exibido->index(linha, coluna).data().toString();
    return textos;
}

void clicarNoTitulo(TGrade& grade, int coluna) {
    QHeaderView* titulos = grade.visao()->horizontalHeader();
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(coluna) + 5, titulos->height() / 2));
}

} // namespace

// An American Windows shows the grids, their footers and their sums the Brazilian way all the
// same: the operators are in Brazil whatever the machine was installed with.
TEST(Grade, FormatosBrasileirosEmQualquerRegional) {
    const RegionalDoSistema americano(QLocale(QLocale::English, QLocale::UnitedStates));
    using F = TFormatoColuna;
    const struct {
        QVariant valor;
        F formato;
        QString texto;
    } casos[] = {
        {QDateTime({2026, 12, 13}, {7, 7, 4}), F::dataHora, "13/12/2026 07:07:04"},
        {QDateTime({2026, 12, 13}, {0, 0}), F::dataHora, "13/12/2026"},
        {1774.43, F::moeda, QStringLiteral("R$\u00a01.774,43")},
        {105496.5, F::moeda, QStringLiteral("R$\u00a0105.496,50")},
        {1234.5, F::quantidade, "1.234,5"},
        {229.752, F::peso, "229,752"},
        {1000068.0, F::codigo, "1000068"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TColunasGrade::formatar(caso.valor, caso.formato), caso.texto)
            << caso.texto.toStdString();

    ModeloValores modelo;
    modelo.trocar({1000.5, 2.25, 1234});
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.definirResumo(0, TGrade::Resumo::contagem);
    grade.definirResumo(1, TGrade::Resumo::soma, QStringLiteral("R$ %1;-R$ %1"), 2);
    EXPECT_EQ(grade.textoResumo(1), "R$ 2.236,75");
    modelo.trocar(QList<double>(1234, 1.0));
    EXPECT_EQ(grade.textoResumo(0), "1.234");
}

// Texts sort as a Brazilian dictionary does, accented capitals with their letter, whatever the
// system's settings.
TEST(Grade, TitulosOrdenamTextosPeloPortugues) {
    const RegionalDoSistema americano(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardItemModel modelo;
    for (const char* texto :
         {"ZEBRA", "ÓLEO DE SOJA", "BANANA", "ÁGUA MINERAL", "ABACATE", "OVO", "ITEM", "ÉGUA"})
        modelo.appendRow(new QStandardItem(QString::fromUtf8(texto)));
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.resize(400, 300);
    grade.show();
    clicarNoTitulo(grade, 0);
    EXPECT_EQ(textosExibidos(grade, 0), QStringList({"ABACATE", "ÁGUA MINERAL", "BANANA", "ÉGUA",
                                                     "ITEM", "ÓLEO DE SOJA", "OVO", "ZEBRA"}));
}

// The style draws the sort arrow on the title's right end: a column too narrow for both grows,
// so "VALOR TOTAL" keeps its last letter; a wide one keeps its width.
TEST(Grade, SetaDeOrdemNaoCobreOTitulo) {
    QStandardItemModel modelo(2, 2);
    modelo.setHorizontalHeaderLabels({QStringLiteral("VALOR TOTAL"), QStringLiteral("CLIENTE")});
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.definirLarguraColuna(0, 60);
    grade.definirLarguraColuna(1, 300);
    grade.resize(500, 200);
    QHeaderView* titulos = grade.visao()->horizontalHeader();
    // The style that draws the arrow at the title's right end, on every platform (Windows' own
    // draws it above the title).
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    titulos->setStyle(fusion.get());
    grade.show();
    for (const int coluna : {0, 1}) {
        clicarNoTitulo(grade, coluna);
        QStyleOptionHeader opcao;
        opcao.initFrom(titulos);
        opcao.state |= QStyle::State_Horizontal;
        opcao.rect = QRect(0, 0, titulos->sectionSize(coluna), titulos->height());
        opcao.text = modelo.headerData(coluna, Qt::Horizontal).toString();
        opcao.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect seta =
            titulos->style()->subElementRect(QStyle::SE_HeaderArrow, &opcao, titulos);
        const QRect rotulo =
            titulos->style()->subElementRect(QStyle::SE_HeaderLabel, &opcao, titulos);
        EXPECT_LE(rotulo.left() + titulos->fontMetrics().horizontalAdvance(opcao.text), seta.left())
            << coluna;
    }
    EXPECT_EQ(titulos->sectionSize(1), 300);
}

// An order of R$ 105.496,12 shows whole, cents included, in a money column given less room.
TEST(Grade, ColunaDeDinheiroMostraOValorInteiro) {
    TModeloTabela modelo({{"VALOR TOTAL", TFormatoColuna::moeda, 80}});
    modelo.acrescentar({105496.12}, false);
    modelo.acrescentar({-9999999.99}, false);
    TGrade grade;
    modelo.aplicarEm(&grade);
    grade.resize(400, 200);
    grade.show();
    QTableView* visao = grade.visao();
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        QStyleOptionViewItem opcao;
        opcao.initFrom(visao);
        const QModelIndex indice = visao->model()->index(linha, 0);
        EXPECT_LE(visao->itemDelegateForIndex(indice)->sizeHint(opcao, indice).width(),
                  visao->columnWidth(0))
            << indice.data().toString().toStdString();
    }
}

// "Exportar" is there only while there is something to export, and not while the page holds the
// window for a run; the context menu's item follows the same rule.
TEST(Grade, BotaoExportarSoComLinhasEForaDeExecucao) {
    ModeloValores modelo;
    TGrade grade;
    grade.definirModelo(&modelo);
    QPushButton exportar;
    grade.controlarBotaoExportar(&exportar);
    EXPECT_FALSE(exportar.isEnabled());
    EXPECT_EQ(grade.exportar(), "") << "no dialog on an empty grid";
    modelo.trocar({1, 2});
    EXPECT_TRUE(exportar.isEnabled());
    grade.permitirExportacao(false);
    EXPECT_FALSE(exportar.isEnabled());
    EXPECT_FALSE(grade.podeExportar());
    grade.permitirExportacao(true);
    EXPECT_TRUE(exportar.isEnabled());
    modelo.trocar({});
    EXPECT_FALSE(exportar.isEnabled());
}

// Orange frames what the operator is typing into; the run's log is only read, and focused it
// keeps a plain border.
TEST(Grade, MemoSomenteLeituraSemMolduraLaranja) {
    QWidget janela;
    janela.setStyleSheet(folhaEstiloPrincipal());
    auto* disposicao = new QVBoxLayout(&janela);
    const auto temLaranja = [](QWidget* memo) {
        const QImage imagem = memo->grab().toImage();
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                if (imagem.pixelColor(x, y) == QColor(255, 128, 0))
                    return true;
        return false;
    };
    for (const bool somenteLeitura : {false, true}) {
        auto* memo = new QPlainTextEdit(&janela);
        memo->setReadOnly(somenteLeitura);
        disposicao->addWidget(memo);
    }
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QApplication::setActiveWindow(&janela);
    for (auto* memo : janela.findChildren<QPlainTextEdit*>()) {
        memo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(memo->hasFocus());
        EXPECT_EQ(temLaranja(memo), !memo->isReadOnly()) << memo->isReadOnly();
    }
}

// While its rows have the focus the grid wears a blue border, and it goes with the focus.
TEST(Grade, FocoNasLinhasMostraMolduraAzul) {
    QWidget janela;
    auto* disposicao = new QVBoxLayout(&janela);
    auto* grade = new TGrade(&janela);
    auto* campo = new QLineEdit(&janela);
    disposicao->addWidget(grade);
    disposicao->addWidget(campo);
    ModeloValores modelo;
    modelo.trocar({1, 2});
    grade->definirModelo(&modelo);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QApplication::setActiveWindow(&janela);
    const auto comMoldura = [grade] {
        const QImage imagem = grade->grab().toImage();
        return imagem.pixelColor(1, imagem.height() / 2) == QColor(63, 127, 196);
    };
    campo->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(comMoldura());
    QTest::mouseClick(grade->visao()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_TRUE(grade->visao()->hasFocus());
    EXPECT_TRUE(comMoldura());
    QTest::keyClick(grade->visao(), Qt::Key_Tab);
    ASSERT_FALSE(grade->visao()->hasFocus());
    EXPECT_FALSE(comMoldura());
}

// The sort arrow points up while the values grow down the column and down while they fall, in the
// styles that disagree about it.
TEST(Grade, SetaDeOrdemApontaParaCimaNaOrdemCrescente) {
    ModeloValores modelo;
    modelo.trocar({3, 1, 2});
    for (const char* nomeEstilo : {"Fusion", "Windows"}) {
        SCOPED_TRACE(nomeEstilo);
        const std::unique_ptr<QStyle> estilo(
            QStyleFactory::create(QString::fromLatin1(nomeEstilo)));
        ASSERT_TRUE(estilo);
        TGrade grade;
        grade.definirModelo(&modelo);
        grade.definirLarguraColuna(1, 150);
        grade.resize(400, 200);
        QHeaderView* titulos = grade.visao()->horizontalHeader();
        titulos->setStyle(estilo.get());
        grade.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
        for (const bool crescente : {true, false}) {
            clicarNoTitulo(grade, 1);
            ASSERT_EQ(titulos->sortIndicatorOrder(),
                      crescente ? Qt::AscendingOrder : Qt::DescendingOrder);
            QStyleOptionHeader opcao;
            opcao.initFrom(titulos);
            opcao.state |= QStyle::State_Horizontal;
            opcao.rect = QRect(titulos->sectionViewportPosition(1), 0, titulos->sectionSize(1),
                               titulos->height());
            opcao.sortIndicator = QStyleOptionHeader::SortDown;
            const QRect seta = estilo->subElementRect(QStyle::SE_HeaderArrow, &opcao, titulos);
            const QImage imagem = titulos->viewport()->grab().toImage();
            // The arrow's inked width on each of its rows, top to bottom.
            QList<int> larguras;
            for (int y = seta.top(); y <= seta.bottom(); ++y) {
                int tinta = 0;
                for (int x = seta.left(); x <= seta.right(); ++x)
                    tinta += imagem.pixelColor(x, y).lightness() < 160;
                if (tinta > 0)
                    larguras << tinta;
            }
            ASSERT_GE(larguras.size(), 2);
            if (crescente)
                EXPECT_LT(larguras.first(), larguras.last()) << "arrow up";
            else
                EXPECT_GT(larguras.first(), larguras.last()) << "arrow down";
        }
    }
}

// A column is never narrower than its whole title, given a width or left at the default; the
// elastic column takes the room the others leave as the grid grows and gives it back as it
// shrinks.
TEST(Grade, ColunasMostramOTituloInteiroEAElasticaOcupaASobra) {
    QStandardItemModel modelo(1, 3);
    const QStringList titulos = {QStringLiteral("RESERVADO ANTES DA EXECUÇÃO"),
                                 QStringLiteral("CLIENTE"),
                                 QStringLiteral("QTD. ESTOQUE GERENCIAL DO PRODUTO")};
    modelo.setHorizontalHeaderLabels(titulos);
    TGrade grade;
    grade.definirModelo(&modelo);
    grade.definirLarguraColuna(0, 60);
    grade.definirLarguraColuna(1, 120);
    grade.definirColunaElastica(1);
    const QHeaderView* cabecalho = grade.visao()->horizontalHeader();
    for (const int coluna : {0, 2})
        EXPECT_GT(cabecalho->sectionSize(coluna),
                  cabecalho->fontMetrics().horizontalAdvance(titulos[coluna]))
            << coluna;

    grade.resize(1500, 300);
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    const int outras = cabecalho->sectionSize(0) + cabecalho->sectionSize(2);
    EXPECT_EQ(cabecalho->sectionSize(1), grade.visao()->viewport()->width() - outras);
    grade.resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(cabecalho->sectionSize(1), 120);
}
