#pragma once

#include "engine/InterfaceTela.h"

#include <QStringList>
#include <functional>

// A screen that records what the engine tells it, installed as TelaExecucao for its lifetime.
class TelaGravadora : public ITelaExecucao {
public:
    TelaGravadora();
    ~TelaGravadora() override;
    TelaGravadora(const TelaGravadora&) = delete;
    TelaGravadora& operator=(const TelaGravadora&) = delete;

    void adicionarLinhaLog(const QString& linha) override;
    void iniciarProgresso(int maximo) override;
    void avancarProgresso() override;
    void processarEventos() override;
    void mostrarErro(const QString& texto, const QString& titulo) override;
    void mostrarLogItens() override;
    bool pararSolicitado() const override { return parar; }

    // The log lines without their time stamp (the text after the first ": ").
    QStringList textos() const;

    QStringList linhas;
    int maximoProgresso = -1;
    int posicaoProgresso = -1;
    int eventosProcessados = 0;
    QStringList erros; // "titulo|texto"
    int logItensMostrados = 0;
    bool parar = false; // what pararSolicitado answers
    // Called on every processarEventos, so a test can act in the middle of a run.
    std::function<void()> aoProcessarEventos;

private:
    ITelaExecucao* anterior_ = nullptr;
};
