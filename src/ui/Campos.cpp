/*
 * Gives the screens' fields their shared look and key handling, mostly by attaching small helper
 * objects to a field: a frame widget drawn over a control while a chosen part of it has the focus,
 * an event filter that turns Enter into a search, and a validator that turns text into capitals.
 * Each helper is created with the field as its parent, so it lives and dies with the field and
 * callers keep no pointer to it. The rest styles line edits with style sheets, walks a page's
 * focus chain for Tab, checks a date period and places a window inside its screen.
 */
#include "ui/Campos.h"

#include "ui/Desenho.h"
#include "ui/TratadorEventos.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/main/CampoData.h"
#include "ui/messages/UMensagem.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QValidator>
#include <algorithm>

namespace {

// A child widget covering the whole control. It ignores the mouse and never takes the focus, so
// clicks and tab order still reach the control beneath it.
class MolduraFoco : public QWidget {
public:
    MolduraFoco(QWidget* campo, QWidget* focado, const QColor& cor)
        : QWidget(campo), focado_(focado), cor_(cor) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // The control's filter catches its resizes and the focused part's filter catches focus
        // changes; when both are the same widget, one filter serves both.
        campo->installEventFilter(this);
        if (focado != campo)
            focado->installEventFilter(this);
        // It starts sized to the control and hidden until the first FocusIn of `focado`.
        setGeometry(campo->rect());
        hide();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::FocusIn:
            if (objeto == focado_) {
                // Raising it puts the frame above the control's own children, such as a spin box's
                // inner editor, which would otherwise cover it.
                raise();
                show();
            }
            break;
        case QEvent::FocusOut:
            if (objeto == focado_)
                hide();
            break;
        case QEvent::Resize:
            // Only the control's resizes move the frame; a resize of the focused part alone leaves
            // the geometry as it is.
            if (objeto == parentWidget())
                setGeometry(parentWidget()->rect());
            break;
        default:
            break;
        }
        // The event is never consumed, so the control still gets its focus and resize events.
        return QWidget::eventFilter(objeto, evento);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        pintor.setPen(QPen(cor_, 2));
        // A 2 px pen straddles its path, so the path is inset by 1: on a 100 × 20 widget it runs
        // from 1 to 99, and the stroke covers 0 to 100.
        pintor.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QWidget* focado_;
    QColor cor_;
};

// Parented to the field and filtering its keys; Return and the keypad's Enter run the action, and
// every other key passes through.
class TeclaEnter : public QObject {
public:
    TeclaEnter(QObject* campo, std::function<void()> acao)
        : QObject(campo), acao_(std::move(acao)) {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress)
            return QObject::eventFilter(objeto, evento);
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
            return QObject::eventFilter(objeto, evento);
        // A code field's exit check first, as when the focus leaves it for "Pesquisar": a code
        // that does not exist is emptied with its warning, and nothing is searched by it.
        if (auto* codigo = qobject_cast<TButtonEdit*>(objeto)) {
            // If the field was already empty, the search runs as usual; only a text that the exit
            // check has just cleared stops it.
            const bool tinhaCodigo = !codigo->text().isEmpty();
            emit codigo->saiu();
            if (tinhaCodigo && codigo->text().isEmpty())
                return true;
        }
        executarTratando(acao_);
        // The key is consumed either way, so the field never handles Enter itself.
        return true;
    }

private:
    std::function<void()> acao_;
};

// Accepts everything, turning it into capitals as it is typed.
class ValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;

    // The text is rewritten in place and always accepted, so this validator never refuses a key;
    // it only changes the case.
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

namespace Campos {

// Focused, the border grows by 1 px on each side and the padding shrinks by 1, so the text does
// not shift when the focus arrives.
void aplicarBordaFoco(QLineEdit* campo) {
    campo->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid rgb(166, 166, 166); background: white; padding: 1px 2px; }"
        "QLineEdit:focus { border: 2px solid rgb(255, 128, 0); padding: 0px 1px; }"));
}

void aplicarEstiloDescricao(QLineEdit* campo) {
    // Disabled, the field cannot take the focus or be typed into; the style sheet's colour
    // replaces the greyed text of a disabled field.
    campo->setEnabled(false);
    campo->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
                                        "color: black; padding: 1px 2px; }"));
}

void converterParaMaiusculas(QLineEdit* campo) {
    campo->setValidator(new ValidadorMaiusculas(campo));
}

void pesquisarAoTeclarEnter(QLineEdit* campo, std::function<void()> pesquisa) {
    new TeclaEnter(campo, std::move(pesquisa));
}

void aplicarMolduraFoco(QWidget* campo) {
    new MolduraFoco(campo, campo, QColor(255, 128, 0));
}

void aplicarMolduraFocoLeitura(QWidget* controle, QWidget* focado) {
    new MolduraFoco(controle, focado, QColor(63, 127, 196));
}

void aplicarAparencia(QWidget* pagina) {
    // Spin boxes get the drawn frame instead of a style sheet, and their inner line edit is
    // skipped below for the same reason.
    for (QAbstractSpinBox* campo : pagina->findChildren<QAbstractSpinBox*>())
        aplicarMolduraFoco(campo);
    for (QLineEdit* campo : pagina->findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(campo->parentWidget()))
            continue;
        // The dynamic property "descricao" on the widget marks a description field; any other line
        // edit gets the focus border.
        if (campo->property("descricao").toBool()) {
            aplicarEstiloDescricao(campo);
            // A long name shows its beginning, not its end.
            QObject::connect(campo, &QLineEdit::textChanged, campo,
                             [campo] { campo->setCursorPosition(0); });
        } else
            aplicarBordaFoco(campo);
    }
}

// The validator treats an empty text as intermediate, so the field can still be emptied while
// editing.
void aceitarSoDigitos(QLineEdit* campo) {
    campo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), campo));
}

double valor(const QLineEdit* campo) {
    return campo->text().isEmpty() ? 0 : campo->text().toDouble();
}

int valorOuUm(const QSpinBox* campo) {
    // cleanText drops any prefix or suffix; when nothing is left, value() is not consulted.
    return campo->cleanText().trimmed().isEmpty() ? 1 : campo->value();
}

bool focarProximoNaPagina(QWidget* pagina, bool proximo) {
    QList<QWidget*> ordem;
    // The focus chain can pass through widgets outside the page, so only the page's visible,
    // enabled, tab-focusable descendants are kept. A widget with a focus proxy is left out, and
    // none is listed twice.
    for (QWidget* w = pagina->nextInFocusChain(); w && w != pagina; w = w->nextInFocusChain())
        if (pagina->isAncestorOf(w) && w->isVisibleTo(pagina) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !ordem.contains(w))
            ordem << w;
    if (ordem.isEmpty())
        return false;
    // With 4 widgets and the focus on index 3, Tab gives (3 + 1) % 4 = 0, wrapping to the first.
    // Shift+Tab adds size − 1 = 3 instead of subtracting 1, so from index 0 it gives 3 without a
    // negative remainder. When the focus is outside the list, the first widget is chosen in either
    // direction.
    const qsizetype atual = ordem.indexOf(pagina->focusWidget());
    const qsizetype passo = proximo ? 1 : ordem.size() - 1;
    QWidget* alvo = ordem[atual < 0 ? 0 : (atual + passo) % ordem.size()];
    alvo->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool conferirPeriodo(TCampoData* inicial, TCampoData* final) {
    // It warns, moves the focus and the cursor to the start, and answers false, so each check can
    // return it directly.
    const auto recusar = [](TCampoData* campo, const QString& texto) {
        TMsg::Alerta(texto, QStringLiteral("Atenção"));
        campo->setFocus(Qt::OtherFocusReason);
        campo->setCursorPosition(0);
        return false;
    };
    // Emptiness is checked before validity, so an empty field is asked for rather than called
    // invalid; only the first problem is reported.
    if (inicial->vazio())
        return recusar(inicial, QStringLiteral("Informe a data inicial"));
    if (final->vazio())
        return recusar(final, QStringLiteral("Informe a data final"));
    if (!inicial->data().isValid())
        return recusar(inicial,
                       QStringLiteral("Data inicial inválida: %1").arg(inicial->displayText()));
    if (!final->data().isValid())
        return recusar(final, QStringLiteral("Data final inválida: %1").arg(final->displayText()));
    // Equal dates pass.
    if (inicial->data() > final->data())
        return recusar(inicial, QStringLiteral("Data inicial maior que a data final"));
    return true;
}

void aplicarAparenciaJanela(QWidget* janela, int pixelsFonte) {
    janela->setFont(Desenho::verdana(pixelsFonte));
    // Without automatic filling, the palette's white window colour would not be painted behind the
    // children.
    janela->setAutoFillBackground(true);
    QPalette paleta = janela->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    janela->setPalette(paleta);
}

} // namespace Campos

void Campos::posicionarSobre(QWidget* janela, const QWidget* pai) {
    // Without `pai`, the window's own screen is used and the window is centred on that screen.
    const QScreen* tela = pai ? pai->screen() : janela->screen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // The system adds the frame and the title bar outside the window's own size.
    const QSize moldura(16, 40);
    // The window only ever shrinks: with 1920 × 1040 available and a 1000 × 1200 window, the bound
    // is 1904 × 1000, giving 1000 × 1000.
    janela->resize(janela->size().boundedTo(area.size() - moldura));
    QRect lugar(QPoint(), janela->size() + moldura);
    lugar.moveCenter(pai ? pai->geometry().center() : area.center());
    // QRect's right() is left + width − 1, hence the +1. On an area from 0 to 1919, a frame 1016
    // wide centred at x = 1800 starts at 1292 and is clamped to 1920 − 1016 = 904. The shrinking
    // above keeps the clamp's lower bound under its upper.
    lugar.moveLeft(std::clamp(lugar.left(), area.left(), area.right() + 1 - lugar.width()));
    lugar.moveTop(std::clamp(lugar.top(), area.top(), area.bottom() + 1 - lugar.height()));
    // move places the outer frame's corner, which is why the frame size was added to the window's
    // size.
    janela->move(lugar.topLeft());
}
