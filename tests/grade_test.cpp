#include "support/ImpressaoQt.h"
#include "ui/Grade.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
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
