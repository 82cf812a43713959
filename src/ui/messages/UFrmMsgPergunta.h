#pragma once

#include "ui/messages/UFrmMsg.h"

// The yes/no question dialog: "SIM" answers RespostaSim, "NÃO" answers RespostaNao.
class TFrmMsgPergunta : public TFrmMsg {
    Q_OBJECT

public:
    explicit TFrmMsgPergunta(QWidget* parent = nullptr);

    // The answer whose button has the focus when the dialog comes up, so that Enter gives it:
    // RespostaNao focuses "NÃO", anything else "SIM".
    int BotaoPadrao = RespostaSim;

protected:
    QPushButton* botaoInicial() const override;
};
