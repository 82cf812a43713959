#pragma once

#include <QBrush>
#include <QColor>
#include <QVariant>

// A content style of a grid: the colours it gives a cell; an invalid colour keeps the grid's.
struct TEstilo {
    QColor fundo;
    QColor texto;

    // The style's answer to an item role (background or foreground).
    QVariant papel(int papelItem) const {
        const QColor& cor = papelItem == Qt::BackgroundRole ? fundo : texto;
        if ((papelItem != Qt::BackgroundRole && papelItem != Qt::ForegroundRole) || !cor.isValid())
            return {};
        return QBrush(cor);
    }
};

// The styles of the main window's grids.
struct TRepositorioEstilos {
    TEstilo styComEstoque{{}, Qt::blue};
    TEstilo stySemEstoque{Qt::red, Qt::yellow};
    TEstilo stySemCorte{{}, Qt::blue};
    TEstilo styComCorte{{}, Qt::red};
};

inline const TRepositorioEstilos styRepo;
