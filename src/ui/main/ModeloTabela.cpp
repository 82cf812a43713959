/*
 * Holds rows appended in memory, each a list of values and a cut flag, and serves them to a TGrade
 * through the Qt model interface. Display text comes from TColunasGrade::formatar, alignment from
 * the column's format, and colours from styRepo's cut or no-cut style. aplicarEm installs the
 * model with TDelegadoGrade and sets a width for every column.
 */
#include "ui/main/ModeloTabela.h"

#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/EstilosPrincipal.h"

#include <QTableView>
#include <algorithm>

TModeloTabela::TModeloTabela(QList<TColunaTabela> colunas, QObject* dono)
    : QAbstractTableModel(dono), colunas_(std::move(colunas)) {}

void TModeloTabela::acrescentar(QList<QVariant> valores, bool corte) {
    // Pads or truncates the values to the column count, so data can index any column of any row.
    // Missing values become invalid QVariants and show as empty.
    valores.resize(colunas_.size());
    // The view needs the one new row at the end announced before the append and closed after it.
    beginInsertRows({}, int(linhas_.size()), int(linhas_.size()));
    linhas_.append({std::move(valores), corte});
    endInsertRows();
}

void TModeloTabela::aplicarEm(TGrade* grade) {
    grade->definirModelo(this);
    grade->visao()->setItemDelegate(new TDelegadoGrade(grade->visao()));
    for (int coluna = 0; coluna < colunas_.size(); ++coluna)
        grade->definirLarguraColuna(
            coluna,
            std::max(colunas_[coluna].largura,
                     TColunasGrade::larguraMinima(grade->visao(), colunas_[coluna].formato)));
}

int TModeloTabela::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(linhas_.size());
}

int TModeloTabela::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant TModeloTabela::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= linhas_.size())
        return {};
    const Linha& linha = linhas_[indice.row()];
    const TColunaTabela& coluna = colunas_[indice.column()];
    switch (papel) {
    case Qt::DisplayRole:
        return TColunasGrade::formatar(linha.valores[indice.column()], coluna.formato);
    case Qt::EditRole:
        return linha.valores[indice.column()];
    case Qt::TextAlignmentRole:
        // Only text aligns left here; dates align right, unlike in TColunasGrade.
        return coluna.formato == TFormatoColuna::texto
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // Both styles set only a text colour (red for cuts, blue otherwise). The background role
        // therefore returns an invalid QVariant, and the grid's own background stays.
        return (linha.corte ? styRepo.styComCorte : styRepo.stySemCorte).papel(papel);
    default:
        return {};
    }
}

QVariant TModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= colunas_.size())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (papel == Qt::DisplayRole)
        return QString::fromUtf8(colunas_[secao].titulo);
    if (papel == PapelFormatoColuna)
        return int(colunas_[secao].formato);
    return {};
}
