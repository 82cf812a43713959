#pragma once

#include "ui/messages/UFrmMsg.h"

// The information dialog, with one "OK" button.
class TFrmMsgInformacao : public TFrmMsg {
    Q_OBJECT

public:
    explicit TFrmMsgInformacao(QWidget* parent = nullptr);
};
