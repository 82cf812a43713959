/*
 * Implements the masked date field. Its text is the only store of the value, read and written
 * through the dd/MM/yyyy format. A calendar popup is created on first use and reused afterwards.
 */
#include "ui/main/CampoData.h"

#include "ui/main/DesenhosPrincipal.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLocale>
#include <QTimer>

TCampoData::TCampoData(QWidget* pai) : QLineEdit(pai) {
    setInputMask(QStringLiteral("00/00/0000;_"));
    QAction* botao = addAction(Desenhos::calendario(), QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("acaoCalendario"));
    botao->setToolTip(QStringLiteral("Escolher no calendário"));
    connect(botao, &QAction::triggered, this, &TCampoData::abrirCalendario);
}

// QDate::fromString with the same format gives an invalid date for an empty or partly typed mask,
// and for a day that does not exist such as 31/02/2025.
QDate TCampoData::data() const {
    return QDate::fromString(text(), formato());
}

void TCampoData::definirData(const QDate& data) {
    setText(data.isValid() ? data.toString(formato()) : QString());
}

// Only digits count, so the mask's separators alone still leave the field empty.
bool TCampoData::vazio() const {
    for (const QChar caractere : text())
        if (caractere.isDigit())
            return false;
    return true;
}

// An empty mask takes the typing from its first position, wherever the click landed.
void TCampoData::focusInEvent(QFocusEvent* evento) {
    QLineEdit::focusInEvent(evento);
    // The cursor is moved after the event loop runs once, because the mouse press that gave the
    // focus places it where the click landed. The second check skips the move if typing has
    // already begun.
    if (vazio())
        QTimer::singleShot(0, this, [this] {
            if (vazio())
                setCursorPosition(0);
        });
}

void TCampoData::abrirCalendario() {
    if (!calendario_) {
        calendario_ = new QCalendarWidget(this);
        calendario_->setObjectName(QStringLiteral("calendario"));
        calendario_->setWindowFlags(Qt::Popup);
        // Month and day names are texts the operator reads: Portuguese whatever the system says.
        calendario_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        calendario_->setGridVisible(true);
        connect(calendario_, &QCalendarWidget::clicked, this, [this](const QDate& escolhida) {
            definirData(escolhida);
            calendario_->hide();
            // Gives the focus back to the field, so the operator can go on typing after choosing.
            setFocus(Qt::OtherFocusReason);
        });
    }
    // The calendar opens on the typed date when it is valid, and on today otherwise. As a popup it
    // is a top-level window, so it is placed in screen coordinates just below the field's
    // bottom-left corner.
    calendario_->setSelectedDate(data().isValid() ? data() : QDate::currentDate());
    calendario_->adjustSize();
    calendario_->move(mapToGlobal(QPoint(0, height())));
    calendario_->show();
}
