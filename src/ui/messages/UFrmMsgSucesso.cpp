/*
 * Builds the success dialog by giving the shared form its kind.
 */
#include "ui/messages/UFrmMsgSucesso.h"

TFrmMsgSucesso::TFrmMsgSucesso(QWidget* parent) : TFrmMsg(TTipoMensagem::Sucesso, parent) {}
