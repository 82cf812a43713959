/*
 * Replaces TMsg's automatic answerer with a lambda that records each dialog's type, title and
 * text, calls aoMostrar, then clicks a button. The previous answerer is taken in the constructor
 * and put back in the destructor.
 */
#include "support/MensagensTeste.h"

#include "ui/messages/UMensagem.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <utility>

namespace {

QString tipoDe(const QDialog* janela) {
    if (!qobject_cast<const TFrmMsg*>(janela))
        return QString();
    // Example: a class named TFrmMsgErro gives "Erro", and a dialog that is no TFrmMsg gives an
    // empty type.
    return QString::fromLatin1(janela->metaObject()->className()).remove(QStringLiteral("TFrmMsg"));
}

QAbstractButton* botaoParaResponder(QDialog* janela, int resposta) {
    if (auto* form = qobject_cast<TFrmMsg*>(janela); form && resposta != 0)
        return form->botao(resposta);
    // With resposta 0, or a dialog that is no TFrmMsg, the focused widget is clicked only if it is
    // a button. Otherwise nothing is pressed.
    return qobject_cast<QAbstractButton*>(janela->focusWidget());
}

} // namespace

MensagensTeste::MensagensTeste(int respostaDada)
    : resposta(respostaDada), anterior_(std::exchange(TMsg::Mensagens().respostaAutomatica, {})) {
    TMsg::Mensagens().respostaAutomatica = [this](QDialog* janela) {
        const auto* titulo = janela->findChild<QLabel*>(QStringLiteral("lblTitulo"));
        mostradas.append({tipoDe(janela), titulo ? titulo->text() : janela->windowTitle(),
                          TMsg::Mensagens().TextoMensagem()});
        if (aoMostrar)
            aoMostrar(mostradas.back());
        if (QAbstractButton* botao = botaoParaResponder(janela, resposta))
            botao->click();
    };
}

MensagensTeste::~MensagensTeste() {
    TMsg::Mensagens().respostaAutomatica = std::move(anterior_);
}
