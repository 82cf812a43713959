#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <Qt>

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
// A column the view hides that an export writes all the same, when this header role is true:
// what the grid tells by colour only, or a key the grid's context already shows.
constexpr int PapelExportarOculta = Qt::UserRole + 41;

// Writes the model's rows, in its order, under its column titles. The extension picks the kind:
// ".xlsx" an Excel workbook (numbers as numbers, currency and dates with Brazilian formats,
// columns as wide as their contents, the title row frozen and filtered, the sheet named
// `nomePlanilha`), anything else CSV as Brazilian Excel reads it (';', decimal comma, UTF-8
// with BOM). `colunas` lists the model's columns to write, all of them when empty. Returns an
// empty text on success, else what went wrong, in Portuguese. The files of the open database
// are refused.
QString ExportarModelo(const QAbstractItemModel& modelo, const QString& caminho,
                       const QList<int>& colunas = {}, const QString& nomePlanilha = {});

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\, no apostrophe at either
// end; "Dados" when nothing is left.
QString NomePlanilhaValido(const QString& nome);

// The file name the save dialog offers for a grid named `nomeGrade` on `dia`, without the
// extension: "Pedidos pendentes" gives "pedidos-pendentes-2026-12-13".
QString NomeArquivoPadrao(const QString& nomeGrade, const QDate& dia);

// The save dialog, starting in the user's Documents folder with a dated name for the grid
// `nomeGrade`, then the export of what `visao` shows (its rows in their order, its visible
// columns and the hidden ones marked by PapelExportarOculta) in a sheet of that name. Returns the
// path written; empty when the operator gave up or the export failed (the failure goes to the error
// dialog).
QString ExportarComDialogo(const QTableView* visao, const QString& nomeGrade = {});
