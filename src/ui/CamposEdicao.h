#pragma once

class QLineEdit;

// Looks and behaviours shared by the text fields of the screens.
namespace CamposEdicao {

// A thin grey border that turns into a thick orange one (RGB 255, 128, 0) while focused.
void aplicarBordaFoco(QLineEdit* campo);

// The description beside a code field: disabled, yet black on white with a black border.
void aplicarEstiloDescricao(QLineEdit* campo);

// Letters typed or pasted into the field appear as capitals.
void converterParaMaiusculas(QLineEdit* campo);

} // namespace CamposEdicao
