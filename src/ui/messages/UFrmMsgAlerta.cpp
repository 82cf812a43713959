/*
 * Builds the warning dialog by giving the shared form its kind.
 */
#include "ui/messages/UFrmMsgAlerta.h"

TFrmMsgAlerta::TFrmMsgAlerta(QWidget* parent) : TFrmMsg(TTipoMensagem::Alerta, parent) {}
