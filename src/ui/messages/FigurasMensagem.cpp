/*
 * Draws the five message-dialog pictures with QPainter on a canvas whose side is Lado.
 * figuraMensagem hands the chosen drawing function, the requested pixel side and Lado to
 * Desenho::imagem. The helpers give the pictures a shared look: the shaded fill, the round white
 * stroke, and the blue disc that both the information and question pictures sit on.
 */
#include "ui/messages/FigurasMensagem.h"

#include "ui/Desenho.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Every coordinate below is in these units; the blue disc, for example, spans 6 to 122.
constexpr qreal Lado = 128;

// A shaded fill: lighter towards the upper left, as if lit from there.
QBrush relevo(const QColor& cor, const QRectF& area) {
    // The centre sits 35% across and 30% down, with a radius of 0.75 of the width. For the
    // 116-wide disc that gives centre (46.6, 40.8) and radius 87.
    QRadialGradient gradiente(area.left() + area.width() * 0.35, area.top() + area.height() * 0.3,
                              area.width() * 0.75);
    // The centre is 35% lighter and fades to the base colour at the radius.
    gradiente.setColorAt(0, cor.lighter(135));
    gradiente.setColorAt(1, cor);
    return gradiente;
}

void tracoBranco(QPainter& pintor, qreal largura) {
    pintor.setPen(QPen(Qt::white, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // No brush, so open paths such as the question hook are only stroked and never filled.
    pintor.setBrush(Qt::NoBrush);
}

void discoAzul(QPainter& pintor) {
    const QRectF disco(6, 6, Lado - 12, Lado - 12);
    pintor.setPen(QPen(QColor(18, 62, 140), 3));
    pintor.setBrush(relevo(QColor(30, 100, 200), disco));
    pintor.drawEllipse(disco);
}

} // namespace

void desenharAlerta(QPainter& pintor) {
    // The apex is at 64, the canvas's horizontal centre, and the base runs 6 to 122.
    const QPolygonF triangulo({{64, 8}, {122, 114}, {6, 114}});
    pintor.setPen(QPen(QColor(110, 85, 0), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.setBrush(relevo(QColor(255, 208, 0), triangulo.boundingRect()));
    pintor.drawPolygon(triangulo);

    // The bar and dot of the "!" are centred on x 64 inside the triangle.
    pintor.setPen(QPen(Qt::black, 13, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLine(QPointF(64, 44), QPointF(64, 78));
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::black);
    pintor.drawEllipse(QPointF(64, 97), 7.5, 7.5);
}

void desenharErro(QPainter& pintor) {
    // Inset by 8 on each side, which leaves a 112-unit square.
    const QRectF quadrado(8, 8, Lado - 16, Lado - 16);
    pintor.setPen(QPen(QColor(140, 0, 0), 3));
    pintor.setBrush(relevo(QColor(215, 20, 20), quadrado));
    pintor.drawRoundedRect(quadrado, 14, 14);

    tracoBranco(pintor, 16);
    // The two strokes run from 40 to 88, crossing at the centre (64, 64).
    pintor.drawLine(QPointF(40, 40), QPointF(88, 88));
    pintor.drawLine(QPointF(88, 40), QPointF(40, 88));
}

void desenharInformacao(QPainter& pintor) {
    discoAzul(pintor);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::white);
    pintor.drawEllipse(QPointF(64, 35), 9, 9);
    pintor.drawRoundedRect(QRectF(55, 53, 18, 48), 4, 4);
}

void desenharSucesso(QPainter& pintor) {
    QPainterPath visto;
    visto.moveTo(20, 66);
    visto.lineTo(50, 96);
    visto.lineTo(108, 32);
    // A darker rim under the stroke keeps the mark readable on white.
    pintor.setBrush(Qt::NoBrush);
    // The wide dark stroke goes first and the 18-wide green one on top, leaving a rim of (26 − 18)
    // / 2 = 4 units on each side.
    pintor.setPen(QPen(QColor(0, 90, 0), 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.drawPath(visto);
    pintor.setPen(QPen(QColor(30, 160, 40), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.drawPath(visto);
}

void desenharPergunta(QPainter& pintor) {
    discoAzul(pintor);
    QPainterPath gancho;
    gancho.moveTo(44, 48);
    gancho.cubicTo(44, 22, 86, 20, 86, 46);
    gancho.cubicTo(86, 62, 64, 62, 64, 80);
    tracoBranco(pintor, 14);
    pintor.drawPath(gancho);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::white);
    pintor.drawEllipse(QPointF(64, 100), 8.5, 8.5);
}

// lado is the output size in pixels, and Lado is the canvas the drawing functions assume.
QPixmap figuraMensagem(TDesenhoFigura desenho, int lado) {
    return Desenho::imagem(lado, Lado, desenho);
}
