#pragma once

#include "ui/TratadorEventos.h"

#include <QLineEdit>

class QAction;

// A code field: digits only, a trailing ellipsis button that asks for a search, and an orange
// border while focused. saiu() is the field's exit: the focus moved to another control of the
// same window (not the window losing activation to a dialog or a popup).
class TButtonEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TButtonEdit(QWidget* dono = nullptr);

    QAction* botao() const { return botao_; }

signals:
    void botaoClicado();
    void saiu();

protected:
    void focusOutEvent(QFocusEvent* evento) override;

private:
    QAction* botao_ = nullptr;
};

// The field's search button and its exit, each to a handler of `tela` through the handler
// guard.
template <class Tela>
void conectarCampoCodigo(TButtonEdit* campo, Tela* tela, void (Tela::*aoPesquisar)(),
                         void (Tela::*aoSair)()) {
    conectarTratando(campo, &TButtonEdit::botaoClicado, tela, aoPesquisar);
    conectarTratando(campo, &TButtonEdit::saiu, tela, aoSair);
}
