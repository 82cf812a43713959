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

// The colours the screens share.
namespace Cores {
inline const QColor laranjaFoco{255, 128, 0};
inline const QColor azulMarinho{0, 0, 128};
inline const QColor cinzaDescricao{128, 128, 128};
} // namespace Cores

// Turns a label into a 10 × 10 square of the colour, for the legends under the grids.
void pintarQuadradoLegenda(QLabel* quadrado, const QColor& cor);

// The look shared by the whole main window: white, Verdana 13 px, orange border on the field
// that has the focus, bold field labels, disabled description fields in black on white.
QString folhaEstiloPrincipal();
