#pragma once

#include "engine/ExecutorMotor.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class TConsulta;
class TGrade;
struct TSessao;

// A working page of the main window (manual release, automatic mode, release log): its
// "Voltar" asks for the menu, and Tab stays inside it.
class TPaginaTrabalho : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The edges of the page a widget keeps its distance to when the window is resized; a widget
    // held by both edges of a direction stretches with the page.
    enum Borda { esquerda = 1, topo = 2, direita = 4, base = 8 };
    Q_DECLARE_FLAGS(Bordas, Borda)

    // The session the page works in, given by the main window before the page is used.
    virtual void definirSessao(TSessao& sessao) { sessao_ = &sessao; }

signals:
    // "Voltar": the main window shows its menu.
    void voltarParaMenu();

protected:
    // The widgets' geometry from the .ui is their place at the page's size of now (the window's
    // default size): call after setupUi.
    void ancorar(std::initializer_list<QWidget*> widgets, Bordas bordas);
    void resizeEvent(QResizeEvent* evento) override;
    // A line at `lugar` (held to the bottom, stretching with the page) naming the file each
    // export of `grade` wrote.
    void anunciarExportacoes(TGrade* grade, const QRect& lugar);
    bool focusNextPrevChild(bool proximo) override;
    TSessao& sessao() const { return *sessao_; }

    // Asks the engine for `trabalho` on its thread; `aoConcluir` gets the result here. A failure
    // is shown in the default error box, then `aoFalhar` runs (controls back, for one).
    template <typename Resultado>
    void pedirAoMotor(std::function<Resultado(TDmdBD&)> trabalho,
                      std::function<void(Resultado)> aoConcluir,
                      std::function<void()> aoFalhar = {}) {
        motor().pedir<Resultado>(std::move(trabalho), this, std::move(aoConcluir),
                                 [aoFalhar = std::move(aoFalhar)](const QString& mensagem) {
                                     mostrarFalhaDoMotor(mensagem);
                                     if (aoFalhar)
                                         aoFalhar();
                                 });
    }
    TExecutorMotor& motor() const;
    // The session's ERP lookups, for the page's code fields.
    const TConsulta& consultas() const;
    static void mostrarFalhaDoMotor(const QString& mensagem);

private:
    struct Ancora {
        QPointer<QWidget> widget;
        QRect original;
        Bordas bordas;
    };
    void aplicarAncoras();

    TSessao* sessao_ = nullptr;
    QSize tamanhoOriginal_;
    std::vector<Ancora> ancoras_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TPaginaTrabalho::Bordas)
