/*
 * Builds the code field as a digits-only line edit with a focus border and a trailing ellipsis
 * action. A click on the action focuses the field, then asks for a search; leaving the field is
 * reported unless the window itself loses activation.
 */
#include "ui/lookup/ButtonEdit.h"

#include "ui/Campos.h"
#include "ui/Desenho.h"

#include <QAction>
#include <QFocusEvent>
#include <QPainter>

namespace {

QIcon iconeReticencias() {
    return Desenho::icone(16, 16, [](QPainter& pintor) {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(40, 40, 40));
        for (const int x : {3, 8, 13})
            pintor.drawEllipse(QPointF(x, 11), 1.3, 1.3);
    });
}

} // namespace

TButtonEdit::TButtonEdit(QWidget* dono) : QLineEdit(dono) {
    Campos::aceitarSoDigitos(this);
    Campos::aplicarBordaFoco(this);
    botao_ = addAction(iconeReticencias(), QLineEdit::TrailingPosition);
    botao_->setObjectName(QStringLiteral("botaoReticencias"));
    botao_->setToolTip(QStringLiteral("Pesquisar"));
    connect(botao_, &QAction::triggered, this, [this] {
        // The field holds the focus before the search starts, so a later move away from it counts
        // as the field's exit.
        setFocus(Qt::MouseFocusReason);
        emit botaoClicado();
    });
}

void TButtonEdit::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    if (evento->reason() != Qt::ActiveWindowFocusReason && evento->reason() != Qt::PopupFocusReason)
        emit saiu();
}
