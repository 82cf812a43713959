/*
 * Style sheets for the focus border and for the description fields, plus a validator that turns
 * text into capitals. Each validator is created with the field as its parent.
 */
#include "ui/CamposEdicao.h"

#include <QLineEdit>
#include <QValidator>

namespace CamposEdicao {
namespace {

// Accepts everything, turning it into capitals as it is typed.
class ValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;

    // The text is changed in place and always accepted; no key is ever refused.
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

// The border grows by 1 px and the padding shrinks by 1 on focus, so the text stays in place.
void aplicarBordaFoco(QLineEdit* campo) {
    campo->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid rgb(166, 166, 166); background: white; padding: 1px 2px; }"
        "QLineEdit:focus { border: 2px solid rgb(255, 128, 0); padding: 0px 1px; }"));
}

void aplicarEstiloDescricao(QLineEdit* campo) {
    campo->setEnabled(false);
    campo->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
                                        "color: black; padding: 1px 2px; }"));
}

void converterParaMaiusculas(QLineEdit* campo) {
    campo->setValidator(new ValidadorMaiusculas(campo));
}

} // namespace CamposEdicao
