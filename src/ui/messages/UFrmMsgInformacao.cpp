/*
 * Builds the information dialog by giving the shared form its kind.
 */
#include "ui/messages/UFrmMsgInformacao.h"

TFrmMsgInformacao::TFrmMsgInformacao(QWidget* parent)
    : TFrmMsg(TTipoMensagem::Informacao, parent) {}
