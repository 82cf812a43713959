#pragma once

#include "ui/messages/UFrmMsg.h"

// The warning dialog, with one "OK" button.
class TFrmMsgAlerta : public TFrmMsg {
    Q_OBJECT

public:
    explicit TFrmMsgAlerta(QWidget* parent = nullptr);
};
