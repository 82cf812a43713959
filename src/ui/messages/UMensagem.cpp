#include "ui/messages/UMensagem.h"

#include "ui/Aplicacao.h"
#include "ui/messages/UFrmMsgAlerta.h"
#include "ui/messages/UFrmMsgErro.h"
#include "ui/messages/UFrmMsgInformacao.h"
#include "ui/messages/UFrmMsgPergunta.h"
#include "ui/messages/UFrmMsgSucesso.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <utility>

std::function<void(QDialog*)> TMsg::respostaAutomatica;

namespace {

template <class TForm> TForm* Formulario = nullptr;

// Runs as the application object is destroyed, while widgets can still be deleted safely.
template <class TForm> void destruirFormulario() {
    if (TMsg::FormMensagem == Formulario<TForm>)
        TMsg::FormMensagem = nullptr;
    delete std::exchange(Formulario<TForm>, nullptr);
}

template <class TForm> TForm& formulario() {
    if (!Formulario<TForm>) {
        Formulario<TForm> = new TForm;
        qAddPostRoutine(destruirFormulario<TForm>);
    }
    return *Formulario<TForm>;
}

int mostrar(TFrmMsg& form, const QString& texto, const QString& titulo) {
    form.definirTextos(titulo, texto);
    TMsg::FormMensagem = &form;
    TMsg::TextoMensagem = texto;
    TMsg::Show();
    return form.Resposta;
}

void executarModal(QDialog& janela) {
    if (TMsg::respostaAutomatica) {
        // Queued, so it runs inside the dialog's own event loop, once the dialog is shown.
        QMetaObject::invokeMethod(
            &janela,
            [&janela, responder = TMsg::respostaAutomatica] {
                responder(&janela);
                if (janela.isVisible())
                    janela.close();
            },
            Qt::QueuedConnection);
    }
    janela.exec();
}

} // namespace

int TMsg::Alerta(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgAlerta>(), texto, titulo);
}

int TMsg::Erro(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgErro>(), texto, titulo);
}

int TMsg::Pergunta(const QString& texto, const QString& titulo, bool botaoNaoPadrao) {
    TFrmMsgPergunta& form = formulario<TFrmMsgPergunta>();
    form.BotaoPadrao = botaoNaoPadrao ? RespostaNao : RespostaSim;
    return mostrar(form, texto, titulo);
}

int TMsg::Informacao(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgInformacao>(), texto, titulo);
}

int TMsg::Sucesso(const QString& texto, const QString& titulo) {
    return mostrar(formulario<TFrmMsgSucesso>(), texto, titulo);
}

int TMsg::Show() {
    if (TMsg::FormMensagem) {
        executarModal(*TMsg::FormMensagem);
        return 1;
    }
    QMessageBox caixa(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                      QString(TMsg::TextoMensagem)
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                          .replace(u'\r', u'\n'),
                      QMessageBox::Ok);
    caixa.setTextFormat(Qt::PlainText);
    TAplicacao::caberTitulo(caixa);
    executarModal(caixa);
    return 1;
}
