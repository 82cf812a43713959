/*
 * Sets the common look of the screens' input fields and reads their values. Spin boxes get an
 * orange frame drawn over them while they have the focus. Line edits get either a description
 * style or a focus border, chosen by their "descricao" property. The value helpers turn an empty
 * field into a default number.
 */
#include "ui/main/uCamposPrincipal.h"

#include "ui/CamposEdicao.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

// A child widget laid over its field that shows an orange frame only while the field has the
// focus.
class MolduraFoco : public QWidget {
public:
    explicit MolduraFoco(QWidget* campo) : QWidget(campo) {
        // The frame lets clicks through to the field and never takes the focus itself, or the
        // field would lose it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        campo->installEventFilter(this);
        setGeometry(campo->rect());
        hide();
    }

protected:
    // The frame follows the field's events: it is shown and raised above the field's other
    // children when the field gains the focus, hidden when the field loses it, and resized with
    // the field.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::FocusIn:
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        default:
            break;
        }
        // The base filter does not stop the event, so the field still gets its focus and resize
        // events.
        return QWidget::eventFilter(objeto, evento);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        pintor.setPen(QPen(QColor(255, 128, 0), 2));
        // A 2 px pen on the outline, inset by 1, keeps the whole stroke inside the widget.
        pintor.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

namespace Campos {

void aplicarMolduraFoco(QWidget* campo) {
    // The frame is owned by the field as its parent, so no pointer needs keeping.
    new MolduraFoco(campo);
}

void aplicarAparencia(QWidget* pagina) {
    for (QAbstractSpinBox* campo : pagina->findChildren<QAbstractSpinBox*>())
        aplicarMolduraFoco(campo);
    for (QLineEdit* campo : pagina->findChildren<QLineEdit*>()) {
        // Line edits inside a spin box are skipped, because the spin box already has its frame.
        if (qobject_cast<QAbstractSpinBox*>(campo->parentWidget()))
            continue;
        if (campo->property("descricao").toBool())
            CamposEdicao::aplicarEstiloDescricao(campo);
        else
            CamposEdicao::aplicarBordaFoco(campo);
    }
}

void aceitarSoDigitos(QLineEdit* campo) {
    campo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), campo));
}

double valor(const QLineEdit* campo) {
    return campo->text().isEmpty() ? 0 : campo->text().toDouble();
}

int valorOuUm(const QSpinBox* campo) {
    // A blank spin box counts as 1 instead of its current value.
    return campo->cleanText().trimmed().isEmpty() ? 1 : campo->value();
}

void aplicarAparenciaJanela(QWidget* janela) {
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPixelSize(13);
    janela->setFont(fonte);
    // Without autofill the white Window colour would not be painted behind the window.
    janela->setAutoFillBackground(true);
    QPalette paleta = janela->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    janela->setPalette(paleta);
}

} // namespace Campos
