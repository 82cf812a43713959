/*
 * Holds the shared plumbing of a working page: Tab cycling handed to Campos, access to the
 * session's engine and lookups, and anchoring of widgets on resize. ancorar records each widget's
 * geometry against the page size of its first call. Every resize then rebuilds each widget from
 * that recorded geometry plus the page's growth, so positions never drift across resizes.
 */
#include "ui/main/PaginaTrabalho.h"

#include "ui/Aplicacao.h"
#include "ui/Campos.h"
#include "ui/main/ArquivoSalvo.h"
#include "ui/main/Sessao.h"

#include <QLabel>
#include <QResizeEvent>

bool TPaginaTrabalho::focusNextPrevChild(bool proximo) {
    return Campos::focarProximoNaPagina(this, proximo);
}

TExecutorMotor& TPaginaTrabalho::motor() const {
    return sessao().motor;
}

const TConsulta& TPaginaTrabalho::consultas() const {
    return sessao().consultas;
}

void TPaginaTrabalho::mostrarFalhaDoMotor(const QString& mensagem) {
    TAplicacao::mostrarErroPadrao(mensagem);
}

void TPaginaTrabalho::ancorar(std::initializer_list<QWidget*> widgets, Bordas bordas) {
    // Only the first call records the size, so every anchor shares one reference size.
    if (tamanhoOriginal_.isEmpty())
        tamanhoOriginal_ = size();
    for (QWidget* widget : widgets)
        ancoras_.push_back({widget, widget->geometry(), bordas});
    // At the unchanged size this places each widget back at its recorded geometry.
    aplicarAncoras();
}

void TPaginaTrabalho::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    aplicarAncoras();
}

// As the classic form anchors: an edge held to the page's right or bottom moves with it; a widget
// held by neither edge of a direction keeps its place from the left or top.
void TPaginaTrabalho::aplicarAncoras() {
    if (tamanhoOriginal_.isEmpty())
        return;
    // Page recorded at 800x600, now 1000x650: dx 200, dy 50. A button held right|base moves 200
    // right and 50 down, and a grid held on all four edges grows 200 wider and 50 taller.
    const int dx = width() - tamanhoOriginal_.width();
    const int dy = height() - tamanhoOriginal_.height();
    for (const Ancora& ancora : ancoras_) {
        // The QPointer becomes null once its widget is destroyed, so a deleted widget is skipped,
        // not touched.
        if (!ancora.widget)
            continue;
        QRect lugar = ancora.original;
        if (ancora.bordas & direita) {
            if (ancora.bordas & esquerda)
                lugar.setRight(lugar.right() + dx);
            else
                lugar.translate(dx, 0);
        }
        if (ancora.bordas & base) {
            if (ancora.bordas & topo)
                lugar.setBottom(lugar.bottom() + dy);
            else
                lugar.translate(0, dy);
        }
        ancora.widget->setGeometry(lugar);
    }
}

void TPaginaTrabalho::anunciarExportacoes(TGrade* grade, const QRect& lugar) {
    QLabel* rotulo = novoRotuloArquivoSalvo(grade, this);
    rotulo->setGeometry(lugar);
    ancorar({rotulo}, esquerda | direita | base);
}
