#pragma once

#include <QList>
#include <QString>
#include <functional>

class QDialog;

// While alive, answers every message dialog of the application (TMsg) at once instead of waiting
// for a click, and keeps what each one showed. Restores the previous answerer when it goes.
//
//     MensagensTeste mensagens(RespostaNao);     // or 0: press the focused button
//     ...code that asks TMsg::Pergunta...
//     EXPECT_EQ(mensagens.mostradas.value(0).texto, "...");
class MensagensTeste {
public:
    struct Mensagem {
        QString tipo;   // "Alerta", "Erro", "Informacao", "Sucesso", "Pergunta"; "" = plain box
        QString titulo; // as shown (carriage returns already turned into line breaks)
        QString texto;  // as the caller passed it
    };

    // `resposta`: the answer to give (RespostaOk, RespostaSim, RespostaNao), or 0 to press the
    // button that has the focus when the dialog comes up.
    explicit MensagensTeste(int resposta = 0);
    ~MensagensTeste();
    MensagensTeste(const MensagensTeste&) = delete;
    MensagensTeste& operator=(const MensagensTeste&) = delete;

    int resposta;
    QList<Mensagem> mostradas;
    // When set, called with each message before it is answered (for example to grab it).
    std::function<void(const Mensagem&)> aoMostrar;

private:
    std::function<void(QDialog*)> anterior_;
};
