#pragma once

#include "ui/messages/UFrmMsg.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class QDialog;

// The message dialogs of one application: one operation per kind, text first and title second.
// Each fills its kind's dialog, shows it modally, waits until the user closes it and returns the
// dialog's Resposta (RespostaOk, RespostaSim or RespostaNao; see TFrmMsg).
//
// Each kind's form is created on its first message and reused afterwards; the object owns them,
// so they go when it does. The program's own lives as long as its application object
// (TMsg::Mensagens()).
class TMensagens {
public:
    TMensagens();
    ~TMensagens();
    TMensagens(const TMensagens&) = delete;
    TMensagens& operator=(const TMensagens&) = delete;

    int Alerta(const QString& texto, const QString& titulo);
    int Erro(const QString& texto, const QString& titulo);
    // With `botaoNaoPadrao` the focus starts on "NÃO", else on "SIM", so Enter gives that answer.
    int Pergunta(const QString& texto, const QString& titulo, bool botaoNaoPadrao);
    int Informacao(const QString& texto, const QString& titulo);
    int Sucesso(const QString& texto, const QString& titulo);

    // Shows FormMensagem() modally and returns 1 whatever the answer; while no message has been
    // prepared, shows TextoMensagem() in the plain system message box instead.
    int Show();

    // The message form prepared last (null until the first message) and its text. At a failed
    // start-up the error form stays here, so start-up can show it once more with show() as the
    // application's only window; its "OK" then closes it, and with it the program.
    TFrmMsg* FormMensagem() const { return formMensagem_; }
    const QString& TextoMensagem() const { return textoMensagem_; }

    // Test seam. When set, every modal showing (a message form or the plain box) calls it with
    // the dialog once the dialog is on screen, instead of waiting for the user. It may press a
    // button (TFrmMsg::botao(RespostaSim)->click()), send keys to the focused button or do
    // nothing; a dialog still open when it returns is closed as if by the window's close box,
    // which leaves Resposta unchanged. tests/support/MensagensTeste.h wraps it.
    std::function<void(QDialog* janela)> respostaAutomatica;

private:
    template <class TForm> TForm& formulario(TTipoMensagem tipo);
    int mostrar(TFrmMsg& form, const QString& texto, const QString& titulo);
    void executarModal(QDialog& janela);

    std::array<std::unique_ptr<TFrmMsg>, QuantidadeTiposMensagem> formularios_;
    TFrmMsg* formMensagem_ = nullptr;
    QString textoMensagem_;
};

// Every message to the user goes through TMsg: the application's messages (TMensagens), as the
// screens ask for them. The application object must be the program's (TAplicacao).
class TMsg {
public:
    TMsg() = delete;

    static int Alerta(const QString& texto, const QString& titulo);
    static int Erro(const QString& texto, const QString& titulo);
    static int Pergunta(const QString& texto, const QString& titulo, bool botaoNaoPadrao);
    static int Informacao(const QString& texto, const QString& titulo);
    static int Sucesso(const QString& texto, const QString& titulo);
    static int Show();

    static TMensagens& Mensagens();
};
