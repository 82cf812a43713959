#pragma once

#include <QStringList>
#include <functional>

class TDmdBD;

// Records what the engine tells (its execution-log lines and progress) for the test to read, and
// asks the engine to stop when the test says so.
class TelaGravadora {
public:
    explicit TelaGravadora(TDmdBD& dmd);
    TelaGravadora(const TelaGravadora&) = delete;
    TelaGravadora& operator=(const TelaGravadora&) = delete;

    // The log lines without their time stamp (the text after the first ": ").
    QStringList textos() const;

    QStringList linhas;
    int maximoProgresso = -1;
    int posicaoProgresso = -1;
    // Set, the engine is asked to stop at its next order boundary.
    bool parar = false;
    // Called on every line and every step of progress, so a test can act in the middle of a run.
    std::function<void()> aoProcessarEventos;

private:
    void aconteceu();

    TDmdBD& dmd_;
};
