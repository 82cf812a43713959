#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

#include "db/Query.h"
#include "ui/DataSource.h"
#include "ui/ExportacaoGrade.h"

class TDataSource;
class TGrade;

// One column of a grid: the field it shows, its caption and how it looks. An empty caption
// keeps the data source's own (the field's display label).
struct TColunaGrade {
    QString nome;
    QString campo;
    TFormatoColuna formato = TFormatoColuna::texto;
    QString titulo;
    int largura = 0; // 0: the grid's default width
    bool oculta = false;
    bool exportarOculta = false; // a hidden column the exports write all the same
};

// The columns a grid shows of a data source, in the grid's own order, with the values written
// for the eye. The raw value stays available in the edit role (for footer sums) and the data
// source's row style passes through unchanged.
class TColunasGrade : public QAbstractTableModel {
    Q_OBJECT

public:
    TColunasGrade(TDataSource* fonte, QList<TColunaGrade> colunas, QObject* dono = nullptr);

    // Binds the grid to these columns: widths, hidden columns, no moving by the user.
    void aplicarEm(TGrade* grade);

    int coluna(const QString& campo) const;
    const QList<TColunaGrade>& colunas() const { return colunas_; }
    TDataSource* fonte() const { return fonte_; }

    // A value as the grids show it, the Brazilian way whatever the system's settings.
    static QString formatar(const QVariant& valor, TFormatoColuna formato);
    // The narrowest a column of the format may be in `visao` and still show a whole value:
    // money up to "-R$ 9.999.999,99"; 0 when any width does.
    static int larguraMinima(const QWidget* visao, TFormatoColuna formato);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;

private:
    QModelIndex indiceFonte(int linha, int coluna) const;

    QPointer<TDataSource> fonte_;
    QList<TColunaGrade> colunas_;
};

// Paints the row's own colours also on the current row and draws no focus rectangle; the
// current row is highlighted only while the grid has the focus.
class TDelegadoGrade : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override;
};
