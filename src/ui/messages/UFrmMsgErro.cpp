/*
 * Builds the error dialog by giving the shared form its kind.
 */
#include "ui/messages/UFrmMsgErro.h"

TFrmMsgErro::TFrmMsgErro(QWidget* parent) : TFrmMsg(TTipoMensagem::Erro, parent) {}
