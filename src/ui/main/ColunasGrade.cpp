/*
 * A proxy table model that maps each configured column to a data source field by name and formats
 * display values the Brazilian way. It relays the source's reset, data and header signals as
 * changes to the whole table. aplicarEm installs it and TDelegadoGrade on a TGrade and sets the
 * widths, and money columns never get less than larguraMinima measures. TDelegadoGrade drops the
 * focus rectangle and hides the selection while the view lacks focus, so the rows' own colours
 * stay visible.
 */
#include "ui/main/ColunasGrade.h"

#include "inicio/Regional.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

TColunasGrade::TColunasGrade(TDataSource* fonte, QList<TColunaGrade> colunas, QObject* dono)
    : QAbstractTableModel(dono), fonte_(fonte), colunas_(std::move(colunas)) {
    // Resets are forwarded as they happen, so the row count stays in step with the source. A
    // source change of any range is reported as the whole table, because these columns do not map
    // one to one onto the source's.
    connect(fonte, &QAbstractItemModel::modelAboutToBeReset, this, &TColunasGrade::beginResetModel);
    connect(fonte, &QAbstractItemModel::modelReset, this, &TColunasGrade::endResetModel);
    connect(fonte, &QAbstractItemModel::dataChanged, this, [this] {
        // With no rows, index(rowCount() - 1, ...) would be invalid, so nothing is emitted.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    connect(fonte, &QAbstractItemModel::headerDataChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); });
}

void TColunasGrade::aplicarEm(TGrade* grade) {
    grade->definirModelo(this);
    QTableView* visao = grade->visao();
    visao->horizontalHeader()->setSectionsMovable(false);
    visao->setItemDelegate(new TDelegadoGrade(visao));
    for (int i = 0; i < colunas_.size(); ++i) {
        const int minima = larguraMinima(visao, colunas_[i].formato);
        // A width is set only when the column names one or a minimum applies; otherwise the
        // header's default stays. Example: a money column with largura 0, a minimum of 110 and a
        // default of 100 gets 110. With largura 80 it also gets max(80, 110) = 110, because the
        // default is ignored once a width is given.
        if (colunas_[i].largura > 0 || minima > 0)
            grade->definirLarguraColuna(
                i, std::max({colunas_[i].largura, minima,
                             colunas_[i].largura > 0
                                 ? 0
                                 : visao->horizontalHeader()->defaultSectionSize()}));
        visao->setColumnHidden(i, colunas_[i].oculta);
    }
}

// The field name is matched case-insensitively and the first match wins; -1 means no column shows
// the field.
int TColunasGrade::coluna(const QString& campo) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The operators are in Brazil: their grids read the Brazilian way whatever the machine's own
// regional settings (an en_US Windows would show "12/13/26 7:07:04 AM" and "$1,774.43").
QString TColunasGrade::formatar(const QVariant& valor, TFormatoColuna formato) {
    // Null and invalid values show as nothing in every format.
    if (valor.isNull() || !valor.isValid())
        return {};
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    switch (formato) {
    case TFormatoColuna::texto:
        return valor.toString();
    case TFormatoColuna::codigo:
        return NumeroInteiro(valor.toDouble());
    case TFormatoColuna::quantidade:
        // FloatingPointShortest prints only the decimals the value needs, so 2.5 shows as 2,5 and
        // 3.0 as 3.
        return brasil.toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    case TFormatoColuna::peso:
        return brasil.toString(valor.toDouble(), 'f', 3);
    case TFormatoColuna::moeda: {
        // A value that rounds to zero cents is zero, not "-0,00".
        const double centavos = std::round(valor.toDouble() * 100);
        // An empty symbol lets the locale supply its own currency symbol.
        return brasil.toCurrencyString(centavos == 0 ? 0.0 : centavos / 100, QString(), 2);
    }
    case TFormatoColuna::dataHora: {
        const QDateTime momento = valor.toDateTime();
        if (!momento.isValid())
            return valor.toString();
        // A midnight time is taken as a bare date and shown without the clock.
        if (momento.time() == QTime(0, 0))
            return momento.toString(QStringLiteral("dd/MM/yyyy"));
        return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    }
    // Reached only for a formato value outside the enumerators.
    return valor.toString();
}

int TColunasGrade::larguraMinima(const QWidget* visao, TFormatoColuna formato) {
    if (formato != TFormatoColuna::moeda)
        return 0;
    // An order's total up to millions, cents included, beside the text margins of the cell.
    const QString maior = formatar(-9999999.99, TFormatoColuna::moeda);
    // One focus-frame margin plus a pixel on each side of the text, and 4 more pixels of slack.
    const int margem =
        visao->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, visao) + 1;
    return visao->fontMetrics().horizontalAdvance(maior) + 2 * margem + 4;
}

QModelIndex TColunasGrade::indiceFonte(int linha, int coluna) const {
    // Returns an invalid index when the source is gone (the QPointer reads null) or the column
    // falls outside the list.
    if (!fonte_ || coluna < 0 || coluna >= colunas_.size())
        return {};
    return fonte_->index(linha, fonte_->colunaDoCampo(colunas_[coluna].campo));
}

int TColunasGrade::rowCount(const QModelIndex& pai) const {
    return pai.isValid() || !fonte_ ? 0 : fonte_->rowCount();
}

int TColunasGrade::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(colunas_.size());
}

QVariant TColunasGrade::data(const QModelIndex& indice, int papel) const {
    const QModelIndex origem = indiceFonte(indice.row(), indice.column());
    if (!indice.isValid() || !origem.isValid())
        return {};
    const TColunaGrade& coluna = colunas_[indice.column()];
    switch (papel) {
    case Qt::DisplayRole:
        return formatar(origem.data(Qt::DisplayRole), coluna.formato);
    case Qt::EditRole:
        return origem.data(Qt::EditRole);
    case Qt::TextAlignmentRole:
        // Text and date columns align left; every numeric format aligns right.
        return coluna.formato == TFormatoColuna::texto || coluna.formato == TFormatoColuna::dataHora
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return origem.data(papel);
    default:
        return {};
    }
}

QVariant TColunasGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Answers only horizontal sections in range and the three roles handled here; everything else
    // goes to the base class.
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= colunas_.size() ||
        (papel != Qt::DisplayRole && papel != PapelFormatoColuna && papel != PapelExportarOculta))
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    const TColunaGrade& coluna = colunas_[secao];
    if (papel == PapelExportarOculta)
        return coluna.exportarOculta;
    if (papel == PapelFormatoColuna)
        return int(coluna.formato);
    // An explicit caption wins, and without a source it is returned even when empty. Otherwise the
    // source's header for the field is used, and the field name itself when that header is empty
    // too.
    if (!coluna.titulo.isEmpty() || !fonte_)
        return coluna.titulo;
    const QString titulo =
        fonte_->headerData(fonte_->colunaDoCampo(coluna.campo), Qt::Horizontal).toString();
    return titulo.isEmpty() ? coluna.campo : titulo;
}

namespace {

bool selecaoEscondida(const QStyleOptionViewItem& opcao) {
    // The selection counts as hidden only when the option names its widget and that widget lacks
    // focus.
    return opcao.widget && !opcao.widget->hasFocus();
}

} // namespace

void TDelegadoGrade::paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
                           const QModelIndex& indice) const {
    // The view has already filled a selected row's panel with the highlight colour.
    if (opcao.state.testFlag(QStyle::State_Selected) && selecaoEscondida(opcao))
        pintor->fillRect(opcao.rect, opcao.palette.base());
    QStyledItemDelegate::paint(pintor, opcao, indice);
}

void TDelegadoGrade::initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    // Clearing State_HasFocus removes the focus rectangle from every cell. Clearing State_Selected
    // makes the text and background draw as unselected while the grid is unfocused.
    opcao->state &= ~QStyle::State_HasFocus;
    if (selecaoEscondida(*opcao))
        opcao->state &= ~QStyle::State_Selected;
}
