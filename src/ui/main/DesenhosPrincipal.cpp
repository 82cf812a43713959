/*
 * Draws the main window's icons with QPainter at run time through Desenho::icone. Each picture is
 * built from a few shared helpers (a round-capped pen, a ruled sheet, a tick, a filled polygon and
 * a magnifier) and six fixed colours. Every drawing uses coordinates between 0 and 100 on each
 * axis. The file also styles the legend squares and supplies the main window's style sheet.
 */
#include "ui/main/DesenhosPrincipal.h"

#include "ui/Desenho.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Round caps and joins make the thick strokes end and meet in rounded shapes rather than square
// corners.
QPen caneta(const QColor& cor, double largura) {
    return QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor azul(30, 90, 170);
const QColor azulClaro(225, 236, 250);
const QColor verde(40, 150, 60);
const QColor vermelho(200, 40, 40);
const QColor laranja(240, 140, 20);
const QColor cinza(110, 110, 110);

// A sheet of paper with ruled lines, the base of the manual and log pictures.
void folha(QPainter& p, const QRectF& area) {
    p.setPen(caneta(azul, 4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(area, 6, 6);
    p.setPen(caneta(cinza, 4));
    // Lines start 20 units below the top, 13 apart, and stop 12 short of the bottom. In
    // consultarLog's sheet (top 6, bottom 86) that gives lines at 26, 39, 52 and 65, since 78 is
    // not below 74.
    for (double y = area.top() + 20; y < area.bottom() - 12; y += 13)
        p.drawLine(QPointF(area.left() + 12, y), QPointF(area.right() - 12, y));
}

// A two-stroke tick scaled by tamanho, with a pen 0.22 of the size wide. Example: tamanho 14 at
// (30, 36) runs from (23, 36) down to (27.9, 40.9) and up to (37.7, 30.4).
void marcaCerta(QPainter& p, const QPointF& centro, double tamanho, const QColor& cor) {
    QPainterPath marca;
    marca.moveTo(centro + QPointF(-tamanho * 0.5, 0));
    marca.lineTo(centro + QPointF(-tamanho * 0.15, tamanho * 0.35));
    marca.lineTo(centro + QPointF(tamanho * 0.55, -tamanho * 0.4));
    p.setPen(caneta(cor, tamanho * 0.22));
    // The painter may still hold a brush from earlier drawing; without clearing it, the open tick
    // would be filled as if closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(marca);
}

// A closed outline through the points, filled in one colour.
void poligono(QPainter& p, std::initializer_list<QPointF> pontos, const QColor& cor) {
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPolygon(QPolygonF(QList<QPointF>(pontos)));
}

void lupa(QPainter& p, const QPointF& centro, double raio, const QColor& cor) {
    p.setPen(caneta(cor, raio * 0.35));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(centro, raio, raio);
    const QPointF cabo = centro + QPointF(raio * 0.72, raio * 0.72);
    p.setPen(caneta(cor, raio * 0.55));
    p.drawLine(cabo, cabo + QPointF(raio * 0.9, raio * 0.9));
}

} // namespace

namespace Desenhos {

QIcon execucaoManual() {
    return Desenho::icone(64, 100, [](QPainter& p) {
        // A clipboard whose list is checked by hand.
        p.setPen(caneta(azul, 4));
        p.setBrush(azulClaro);
        p.drawRoundedRect(QRectF(14, 10, 64, 84), 8, 8);
        p.setBrush(cinza);
        // The board's clip spans y 4 to 18, so drawn after the board it overlaps the board's top
        // edge at 10.
        p.drawRoundedRect(QRectF(32, 4, 28, 14), 4, 4);
        for (int i = 0; i < 3; ++i) {
            // Rows at y 36, 56 and 76, each a green tick followed by a grey line.
            const double y = 36 + i * 20;
            marcaCerta(p, QPointF(30, y), 14, verde);
            p.setPen(caneta(cinza, 5));
            p.drawLine(QPointF(44, y), QPointF(68, y));
        }
    });
}

QIcon execucaoAutomatica() {
    return Desenho::icone(64, 100, [](QPainter& p) {
        // A clock with a circular arrow around it: runs that repeat on their own.
        p.setPen(caneta(azul, 7));
        p.setBrush(Qt::NoBrush);
        const QRectF circulo(10, 10, 80, 80);
        // Qt angles are in sixteenths of a degree. The arc starts at 100 degrees and runs 300
        // counter-clockwise, leaving a gap from 40 to 100 degrees. The triangle at the 100-degree
        // end points right into that gap.
        p.drawArc(circulo, 100 * 16, 300 * 16);
        QPainterPath ponta;
        ponta.moveTo(46, 2);
        ponta.lineTo(62, 11);
        ponta.lineTo(46, 20);
        ponta.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(azul);
        p.drawPath(ponta);
        p.setPen(caneta(azul, 4));
        p.setBrush(azulClaro);
        p.drawEllipse(QPointF(50, 50), 26, 26);
        p.setPen(caneta(laranja, 6));
        // One hand points straight up and one down to the right. The orange dot drawn last covers
        // the point where they meet.
        p.drawLine(QPointF(50, 50), QPointF(50, 32));
        p.drawLine(QPointF(50, 50), QPointF(64, 58));
        p.setPen(Qt::NoPen);
        p.setBrush(laranja);
        p.drawEllipse(QPointF(50, 50), 5, 5);
    });
}

QIcon consultarLog() {
    return Desenho::icone(64, 100, [](QPainter& p) {
        folha(p, QRectF(12, 6, 60, 80));
        lupa(p, QPointF(62, 62), 16, laranja);
    });
}

QIcon pesquisar() {
    return Desenho::icone(16, 100, [](QPainter& p) { lupa(p, QPointF(40, 40), 26, azul); });
}

QIcon liberar() {
    return Desenho::icone(16, 100, [](QPainter& p) { marcaCerta(p, QPointF(50, 55), 80, verde); });
}

QIcon voltar() {
    return Desenho::icone(16, 100, [](QPainter& p) {
        // A left-pointing arrow: its tip is at (10, 50), the back of the head is at x 48, and the
        // shaft runs from y 36 to 64.
        poligono(p, {{10, 50}, {48, 14}, {48, 36}, {90, 36}, {90, 64}, {48, 64}, {48, 86}}, azul);
    });
}

QIcon iniciar() {
    return Desenho::icone(16, 100, [](QPainter& p) {
        // A triangle pointing right, its tip at (88, 50).
        poligono(p, {{22, 10}, {88, 50}, {22, 90}}, verde);
    });
}

QIcon parar() {
    return Desenho::icone(16, 100, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(vermelho);
        p.drawRoundedRect(QRectF(16, 16, 68, 68), 8, 8);
    });
}

QIcon verItens() {
    return Desenho::icone(16, 100, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            const double y = 14 + i * 30;
            p.setBrush(laranja);
            p.drawRect(QRectF(6, y, 18, 18));
            p.setBrush(azul);
            p.drawRect(QRectF(32, y + 3, 62, 12));
        }
    });
}

QIcon calendario() {
    return Desenho::icone(16, 100, [](QPainter& p) {
        p.setPen(caneta(azul, 7));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 16, 80, 74));
        p.setPen(Qt::NoPen);
        p.setBrush(vermelho);
        p.drawRect(QRectF(10, 16, 80, 20));
        p.setBrush(cinza);
        // Two rows of three grey squares, 22 apart across and 20 down, below the red header band.
        for (int linha = 0; linha < 2; ++linha)
            for (int coluna = 0; coluna < 3; ++coluna)
                p.drawRect(QRectF(22 + coluna * 22, 46 + linha * 20, 12, 12));
    });
}

} // namespace Desenhos

void pintarQuadradoLegenda(QLabel* quadrado, const QColor& cor) {
    // The border is removed so the whole 10 × 10 shows the colour. cor.name() gives #rrggbb, so
    // any transparency in the colour is dropped.
    quadrado->setFixedSize(10, 10);
    quadrado->setAutoFillBackground(true);
    quadrado->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(cor.name()));
}

QString folhaEstiloPrincipal() {
    // The property selectors [pagina="true"] and [rotulo="campo"] match only widgets that carry
    // those dynamic properties, so pages and field labels opt in by setting them. An unfocused
    // memo keeps the 1px grey border.
    return QStringLiteral(R"(
QWidget#FrmPrincipal, QTabWidget#pgcPrincipal > QWidget, QWidget[pagina="true"] {
    background-color: white;
}
QPlainTextEdit {
    border: 1px solid rgb(166, 166, 166);
    background-color: white;
}
QPlainTextEdit:focus:!read-only {
    border: 2px solid rgb(255, 128, 0);
}
QPlainTextEdit:focus:read-only {
    border: 1px solid rgb(90, 90, 90);
}
QLabel[rotulo="campo"] {
    font-weight: bold;
}
)");
}
