#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

// The pictures of the main window, drawn at run time so the program ships no image files.
namespace Desenhos {

// The three pictures of the menu (80 × 80 buttons).
QIcon execucaoManual();
QIcon execucaoAutomatica();
QIcon consultarLog();

// The small pictures of the working pages' buttons.
QIcon pesquisar();
QIcon liberar();
QIcon voltar();
QIcon iniciar();
QIcon parar();
QIcon verItens();
QIcon calendario();

} // namespace Desenhos

// Turns a label into a 10 × 10 square of the colour, for the legends under the grids.
void pintarQuadradoLegenda(QLabel* quadrado, const QColor& cor);

// The style sheet of the main window beyond its text fields: white pages, bold field labels
// and the orange border of a focused memo that can be edited; a read-only memo (the run's log)
// only darkens its border, for orange tells the operator that typing changes something.
QString folhaEstiloPrincipal();
