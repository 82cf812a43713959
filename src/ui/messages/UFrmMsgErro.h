#pragma once

#include "ui/messages/UFrmMsg.h"

// The error dialog, with one "OK" button.
class TFrmMsgErro : public TFrmMsg {
    Q_OBJECT

public:
    explicit TFrmMsgErro(QWidget* parent = nullptr);
};
