/*
 * The screens' Verdana font, and pictures drawn by a callback on a canvas of `unidades` units
 * scaled to `lado` pixels, either as a pixmap or as an icon at 1× and 2×.
 */
#include "ui/Desenho.h"

#include <QPainter>

namespace Desenho {

QFont verdana(int pixels) {
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPixelSize(pixels);
    return fonte;
}

QPixmap imagem(int lado, double unidades, const Pintura& pintura) {
    QPixmap figura(lado, lado);
    figura.fill(Qt::transparent);
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing);
    // With lado 32 and unidades 16, the scale is 2, so one unit of the drawing covers two pixels.
    pintor.scale(lado / unidades, lado / unidades);
    pintura(pintor);
    return figura;
}

QIcon icone(int lado, double unidades, const Pintura& pintura) {
    QIcon resultado;
    for (const int escala : {1, 2}) {
        QPixmap figura = imagem(lado * escala, unidades, pintura);
        // The 2× pixmap at device pixel ratio 2 has the same logical size as the 1× one, so the
        // icon picks it on double-density screens.
        figura.setDevicePixelRatio(escala);
        resultado.addPixmap(figura);
    }
    return resultado;
}

} // namespace Desenho
