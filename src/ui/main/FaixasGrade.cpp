/*
 * Draws band captions above a TGrade as header-styled cells, each spanning the visible columns of
 * its band. definir stores the grid and bands and connects header resizes, header geometry changes
 * and horizontal scrolling to a repaint. Positions are recomputed at every paint from the header's
 * viewport positions, offset by where the grid's viewport starts relative to this widget. That
 * offset is measured in window coordinates, so both widgets must be in the same window.
 */
#include "ui/main/FaixasGrade.h"

#include "ui/Grade.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

TFaixasGrade::TFaixasGrade(QWidget* pai) : QWidget(pai) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TFaixasGrade::definir(TGrade* grade, QList<Faixa> faixas) {
    grade_ = grade;
    faixas_ = std::move(faixas);
    QTableView* visao = grade->visao();
    QHeaderView* cabecalho = visao->horizontalHeader();
    const auto redesenhar = [this] { update(); };
    // Only these three signals move the bands, so the row follows column resizing, header
    // relayouts and horizontal scrolling.
    connect(cabecalho, &QHeaderView::sectionResized, this, redesenhar);
    connect(cabecalho, &QHeaderView::geometriesChanged, this, redesenhar);
    connect(visao->horizontalScrollBar(), &QScrollBar::valueChanged, this, redesenhar);
    updateGeometry();
    update();
}

QSize TFaixasGrade::sizeHint() const {
    // Tall enough for one line of text plus 8 pixels of padding; the expanding policy leaves the
    // width to the layout.
    return {100, fontMetrics().height() + 8};
}

// The columns start after the grid's frame and its row indicator.
int TFaixasGrade::inicioColunas() const {
    const QWidget* linhas = grade_->visao()->viewport();
    // Both positions are taken in window coordinates, so any widgets nested between the two are
    // accounted for.
    return linhas->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
}

QRect TFaixasGrade::areaFaixa(int indice) const {
    if (!grade_ || indice < 0 || indice >= faixas_.size())
        return {};
    const QHeaderView* cabecalho = grade_->visao()->horizontalHeader();
    const Faixa& faixa = faixas_[indice];
    int esquerda = INT_MAX;
    int direita = INT_MIN;
    // Hidden columns and columns past the header's count are skipped. The band spans from the
    // leftmost visible start to the rightmost visible end; for example, columns at 0–80 and 80–140
    // give left 0 and right 140.
    for (int coluna = faixa.primeiraColuna; coluna <= faixa.ultimaColuna; ++coluna) {
        if (coluna >= cabecalho->count() || cabecalho->isSectionHidden(coluna))
            continue;
        const int posicao = cabecalho->sectionViewportPosition(coluna);
        esquerda = std::min(esquerda, posicao);
        direita = std::max(direita, posicao + cabecalho->sectionSize(coluna));
    }
    // With no visible column, esquerda stays at INT_MAX above direita, and an empty rect is
    // returned.
    if (esquerda > direita)
        return {};
    const int inicio = inicioColunas();
    return QRect(inicio + esquerda, 0, direita - esquerda, height());
}

void TFaixasGrade::paintEvent(QPaintEvent*) {
    if (!grade_)
        return;
    QPainter pintor(this);
    const int inicio = inicioColunas();
    const auto celula = [&](const QRect& area, const QString& texto) {
        QStyleOptionHeader opcao;
        opcao.initFrom(this);
        opcao.rect = area;
        opcao.text = texto;
        opcao.textAlignment = Qt::AlignCenter;
        opcao.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opcao, &pintor, this);
    };
    // Band cells are clipped to the area right of the columns' start, so a band scrolled partly
    // off to the left does not paint over the corner.
    pintor.setClipRect(QRect(inicio, 0, width() - inicio, height()));
    for (int i = 0; i < faixas_.size(); ++i) {
        const QRect area = areaFaixa(i);
        if (!area.isEmpty())
            celula(area, faixas_[i].titulo);
    }
    pintor.setClipping(false);
    // The corner over the grid's frame and row indicator gets an empty header cell.
    if (inicio > 0)
        celula(QRect(0, 0, inicio, height()), QString());
}
