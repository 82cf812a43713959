#pragma once

#include "ui/ExportacaoGrade.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

class TGrade;

// A column of a grid over rows the program holds in memory.
struct TColunaTabela {
    const char* titulo;
    TFormatoColuna formato;
    int largura;
};

// Rows held in memory, for grids whose rows come from the engine rather than from a result set:
// raw values in the edit role, the eye's text in the display role, red text for rows marked as
// cuts and blue for the others.
class TModeloTabela : public QAbstractTableModel {
    Q_OBJECT

public:
    TModeloTabela(QList<TColunaTabela> colunas, QObject* dono = nullptr);

    void acrescentar(QList<QVariant> valores, bool corte);
    // Binds the grid to this model, with the columns' widths.
    void aplicarEm(TGrade* grade);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;

private:
    struct Linha {
        QList<QVariant> valores;
        bool corte = false;
    };
    QList<TColunaTabela> colunas_;
    QList<Linha> linhas_;
};
