#pragma once

#include "ui/messages/UFrmMsg.h"

// The success dialog, with one "OK" button.
class TFrmMsgSucesso : public TFrmMsg {
    Q_OBJECT

public:
    explicit TFrmMsgSucesso(QWidget* parent = nullptr);
};
