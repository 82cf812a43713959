#pragma once

#include "ui/messages/UFrmMsg.h"

#include <QString>
#include <functional>

class QDialog;

// Every message to the user goes through TMsg: one operation per kind, text first and title
// second. Each fills its kind's dialog, shows it modally, waits until the user closes it and
// returns the dialog's Resposta (RespostaOk, RespostaSim or RespostaNao; see TFrmMsg).
//
// Each kind's form is created on its first message, reused afterwards and destroyed when the
// application object is (it has no parent).
class TMsg {
public:
    TMsg() = delete;

    static int Alerta(const QString& texto, const QString& titulo);
    static int Erro(const QString& texto, const QString& titulo);
    // With `botaoNaoPadrao` the focus starts on "NÃO", else on "SIM", so Enter gives that answer.
    static int Pergunta(const QString& texto, const QString& titulo, bool botaoNaoPadrao);
    static int Informacao(const QString& texto, const QString& titulo);
    static int Sucesso(const QString& texto, const QString& titulo);

    // Shows FormMensagem modally and returns 1 whatever the answer; while no message has been
    // prepared, shows TextoMensagem in the plain system message box instead.
    static int Show();

    // Test seam. When set, every modal showing (a message form or the plain box) calls it with
    // the dialog once the dialog is on screen, instead of waiting for the user. It may press a
    // button (TFrmMsg::botao(RespostaSim)->click()), send keys to the focused button or do
    // nothing; a dialog still open when it returns is closed as if by the window's close box,
    // which leaves Resposta unchanged. tests/support/MensagensTeste.h wraps it.
    static std::function<void(QDialog* janela)> respostaAutomatica;

    // The message form prepared last (null until the first message) and its text. At a failed
    // start-up the error form stays here, so start-up can show it once more with show() as the
    // application's only window; its "OK" then closes it, and with it the program.
    inline static TFrmMsg* FormMensagem = nullptr;
    inline static QString TextoMensagem;
};
