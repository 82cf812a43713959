#pragma once

#include <QPixmap>

class QPainter;

// The pictures of the message dialogs, drawn as vector shapes on a transparent 128 × 128
// canvas, so they stay sharp at whatever size the dialog fits them into.
using TDesenhoFigura = void (*)(QPainter& pintor);

void desenharAlerta(QPainter& pintor);     // yellow warning triangle with "!"
void desenharErro(QPainter& pintor);       // red square with a white X
void desenharInformacao(QPainter& pintor); // blue disc with a white "i"
void desenharSucesso(QPainter& pintor);    // green check mark
void desenharPergunta(QPainter& pintor);   // blue disc with a white "?"

// The picture rendered on a transparent square of `lado` pixels.
QPixmap figuraMensagem(TDesenhoFigura desenho, int lado = 128);
