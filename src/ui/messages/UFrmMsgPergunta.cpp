/*
 * Builds the yes/no dialog and picks which answer's button is focused first.
 */
#include "ui/messages/UFrmMsgPergunta.h"

TFrmMsgPergunta::TFrmMsgPergunta(QWidget* parent) : TFrmMsg(TTipoMensagem::Pergunta, parent) {}

QPushButton* TFrmMsgPergunta::botaoInicial() const {
    return botao(BotaoPadrao == RespostaNao ? RespostaNao : RespostaSim);
}
