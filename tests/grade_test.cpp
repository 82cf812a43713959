#include "support/ImpressaoQt.h"
#include "ui/TGrade.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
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
