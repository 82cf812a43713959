#pragma once

#include <QString>
#include <Qt>

#include <QList>

class QAbstractItemModel;
class QTableView;

// How a grid column shows its field's value, and how an export writes it.
enum class TFormatoColuna {
    texto,
    codigo,     // whole number without separators (order, customer, product codes)
    quantidade, // number by the regional settings, as many decimals as it has
    peso,       // number with three decimals (weights)
    moeda,      // currency of the regional settings
    dataHora,   // date, and the time of day when it has one
};

// A model tells an export how to write a column through this header role (an int holding a
// TFormatoColuna); without it, numbers go out as numbers and the rest as text. Cells are read
// in the edit role (raw values); columns the view hides are left out by the caller's list.
constexpr int PapelFormatoColuna = Qt::UserRole + 40;

// Writes the model's rows, in its order, under its column titles. The extension picks the kind:
// ".xlsx" an Excel workbook (numbers as numbers, currency and dates with Brazilian formats),
// anything else CSV as Brazilian Excel reads it (';', decimal comma, UTF-8 with BOM).
// `colunas` lists the model's columns to write, all of them when empty. Returns an empty text
// on success, else what went wrong, in Portuguese. The files of the open database are refused.
QString ExportarModelo(const QAbstractItemModel& modelo, const QString& caminho,
                       const QList<int>& colunas = {});

// The save dialog, then the export of what `visao` shows (its rows in their order, its visible
// columns); a failure goes to the error dialog.
void ExportarComDialogo(const QTableView* visao);
