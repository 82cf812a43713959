/*
 * Shows the application's message dialogs, building each kind's form on first use and keeping it
 * in the formularios_ slot for that kind. Each kind operation fetches its form, and mostrar fills
 * the texts and records it as the last prepared form. Show then runs that form modally, and
 * mostrar returns the form's Resposta. Every modal showing passes through executarModal, where the
 * test seam respostaAutomatica can answer it, and TMsg forwards each call to the application's
 * TMensagens.
 */
#include "ui/messages/UMensagem.h"

#include "ui/Aplicacao.h"
#include "ui/messages/UFrmMsgAlerta.h"
#include "ui/messages/UFrmMsgErro.h"
#include "ui/messages/UFrmMsgInformacao.h"
#include "ui/messages/UFrmMsgPergunta.h"
#include "ui/messages/UFrmMsgSucesso.h"

#include <QGuiApplication>
#include <QMessageBox>

TMensagens::TMensagens() = default;

TMensagens::~TMensagens() = default;

template <class TForm> TForm& TMensagens::formulario(TTipoMensagem tipo) {
    std::unique_ptr<TFrmMsg>& form = formularios_.at(static_cast<size_t>(tipo));
    if (!form)
        form = std::make_unique<TForm>();
    // Each caller passes the kind that matches TForm, so the slot holds a TForm and the downcast
    // holds.
    return static_cast<TForm&>(*form);
}

int TMensagens::mostrar(TFrmMsg& form, const QString& texto, const QString& titulo) {
    form.definirTextos(titulo, texto);
    // Recorded before Show, which reads formMensagem_ to choose what to show.
    formMensagem_ = &form;
    textoMensagem_ = texto;
    Show();
    // Show itself always returns 1, so the answer is read from the form; a reused form closed
    // without a button keeps its previous Resposta.
    return form.Resposta;
}

void TMensagens::executarModal(QDialog& janela) {
    if (respostaAutomatica) {
        // Queued, so it runs inside the dialog's own event loop, once the dialog is shown.
        QMetaObject::invokeMethod(
            &janela,
            [&janela, responder = respostaAutomatica] {
                // The hook was copied when the call was queued, so changing respostaAutomatica
                // afterwards does not affect this call.
                responder(&janela);
                // A pressed button has already closed the dialog; otherwise it is closed here so
                // exec returns.
                if (janela.isVisible())
                    janela.close();
            },
            Qt::QueuedConnection);
    }
    janela.exec();
}

int TMensagens::Alerta(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgAlerta>(TTipoMensagem::Alerta), texto, titulo);
}

int TMensagens::Erro(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgErro>(TTipoMensagem::Erro), texto, titulo);
}

int TMensagens::Pergunta(const QString& texto, const QString& titulo, bool botaoNaoPadrao) {
    TFrmMsgPergunta& form = formulario<TFrmMsgPergunta>(TTipoMensagem::Pergunta);
    // Set on every call, because the reused form would otherwise keep the previous question's
    // choice.
    form.BotaoPadrao = botaoNaoPadrao ? RespostaNao : RespostaSim;
    return mostrar(form, texto, titulo);
}

int TMensagens::Informacao(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgInformacao>(TTipoMensagem::Informacao), texto, titulo);
}

int TMensagens::Sucesso(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgSucesso>(TTipoMensagem::Sucesso), texto, titulo);
}

int TMensagens::Show() {
    if (formMensagem_) {
        executarModal(*formMensagem_);
        return 1;
    }
    // With no prepared form, the stored text goes to a plain box titled with the application's
    // name. "\r\n" is replaced before a lone "\r", so "A\r\nB" gets one line break, not two.
    QMessageBox caixa(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                      QString(textoMensagem_)
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                          .replace(u'\r', u'\n'),
                      QMessageBox::Ok);
    caixa.setTextFormat(Qt::PlainText);
    TAplicacao::caberTitulo(caixa);
    executarModal(caixa);
    return 1;
}

TMensagens& TMsg::Mensagens() {
    return TAplicacao::mensagens();
}

int TMsg::Alerta(const QString& texto, const QString& titulo) {
    return Mensagens().Alerta(texto, titulo);
}

int TMsg::Erro(const QString& texto, const QString& titulo) {
    return Mensagens().Erro(texto, titulo);
}

int TMsg::Pergunta(const QString& texto, const QString& titulo, bool botaoNaoPadrao) {
    return Mensagens().Pergunta(texto, titulo, botaoNaoPadrao);
}

int TMsg::Informacao(const QString& texto, const QString& titulo) {
    return Mensagens().Informacao(texto, titulo);
}

int TMsg::Sucesso(const QString& texto, const QString& titulo) {
    return Mensagens().Sucesso(texto, titulo);
}

int TMsg::Show() {
    return Mensagens().Show();
}
