#pragma once

#include <functional>

class QLineEdit;
class QSpinBox;
class QWidget;
class TCampoData;

// Looks and behaviours the screens share for their fields.
namespace Campos {

// A thin grey border that turns into a thick orange one (RGB 255, 128, 0) while focused.
void aplicarBordaFoco(QLineEdit* campo);

// The description beside a code field: disabled, yet black on white with a black border.
void aplicarEstiloDescricao(QLineEdit* campo);

// Letters typed or pasted into the field appear as capitals.
void converterParaMaiusculas(QLineEdit* campo);

// The look of every text field of a page: the orange border while focused, and the black on
// white of the description fields (those with the property "descricao").
void aplicarAparencia(QWidget* pagina);

// The orange border of the focused field, drawn over a control whose own look a style sheet
// would spoil (the spin edits keep their native arrows).
void aplicarMolduraFoco(QWidget* campo);

// The focus of a control the operator reads but does not type into (a grid): a blue border, the
// focused buttons' colour, round the whole control while its part `focado` (the grid's rows) has
// the focus. Orange would say that typing is expected there.
void aplicarMolduraFocoLeitura(QWidget* controle, QWidget* focado);

// The look of the program's windows: Verdana (13 px unless told) on white.
void aplicarAparenciaJanela(QWidget* janela, int pixelsFonte = 13);

// Digits only, as the `\d+` masks of the number and code fields.
void aceitarSoDigitos(QLineEdit* campo);

// A number field's value; 0 (no filter) when it is empty.
double valor(const QLineEdit* campo);

// Enter in a filter field runs `pesquisa` (through the handler guard). The key is caught
// before the field sees it: an empty field with a digits-only mask would never signal it.
void pesquisarAoTeclarEnter(QLineEdit* campo, std::function<void()> pesquisa);

// Tab and Shift+Tab on a working page: the next (previous) control of the page's own tab order
// that can take the focus, wrapping round inside the page; the hidden pages and the page
// control never take it. For the pages' focusNextPrevChild.
bool focarProximoNaPagina(QWidget* pagina, bool proximo);

// The period of a search: both dates filled, real dates, the first not after the second.
// Otherwise warns what is wrong ("Atenção"), puts the focus on the field and answers false.
bool conferirPeriodo(TCampoData* inicial, TCampoData* final);

// A spin edit's value; 1 when its text is empty.
int valorOuUm(const QSpinBox* campo);

// A window about to open over `pai`: centred on it, made smaller where the screen is smaller than
// the window, and kept inside the screen, so its buttons and totals are always within reach.
void posicionarSobre(QWidget* janela, const QWidget* pai);

} // namespace Campos
