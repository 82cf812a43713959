#pragma once

#include <QString>

// What the engine needs of the screens, and nothing more: the main window implements it, the
// unattended service implements it on standard output, tests implement it to record calls.
class ITelaExecucao {
public:
    virtual ~ITelaExecucao() = default;

    // Appends one line (already time-stamped) to the execution log.
    virtual void adicionarLinhaLog(const QString& linha) = 0;

    // Progress bar of a release run: maximum, position 0, visible.
    virtual void iniciarProgresso(int maximo) = 0;
    virtual void avancarProgresso() = 0;

    // Lets the window handle pending events, so it repaints and takes input during a run.
    virtual void processarEventos() = 0;

    // The error dialog of a release run started by hand.
    virtual void mostrarErro(const QString& texto, const QString& titulo) = 0;

    // Shows the item log of one order (already open in the engine) in its window, modally.
    virtual void mostrarLogItens() = 0;

    // A stop request (the window closing, the service stopping): the run ends at the next order
    // boundary and commits the orders it finished.
    virtual bool pararSolicitado() const { return false; }
};

// The screen the engine talks to; null means nobody listens (calls are then skipped).
extern ITelaExecucao* TelaExecucao;
