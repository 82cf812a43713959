#pragma once

#include "engine/ExecutorMotor.h"

#include <QWidget>
#include <functional>

struct TSessao;

// A working page of the main window (manual release, automatic mode, release log): its
// "Voltar" asks for the menu, and Tab stays inside it.
class TPaginaTrabalho : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The session the page works in, given by the main window before the page is used.
    virtual void definirSessao(TSessao& sessao) { sessao_ = &sessao; }

signals:
    // "Voltar": the main window shows its menu.
    void voltarParaMenu();

protected:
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
    static void mostrarFalhaDoMotor(const QString& mensagem);

private:
    TSessao* sessao_ = nullptr;
};
