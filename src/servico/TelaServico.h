#pragma once

#include "engine/uInterfaceTela.h"

// The service's "screen": the execution log goes to standard output, a line at a time and at
// once (a journal or a pipe sees each step as it happens); there is no progress bar and no
// window to show.
class TTelaServico : public ITelaExecucao {
public:
    TTelaServico();
    ~TTelaServico() override;
    TTelaServico(const TTelaServico&) = delete;
    TTelaServico& operator=(const TTelaServico&) = delete;

    void adicionarLinhaLog(const QString& linha) override;
    void iniciarProgresso(int) override {}
    void avancarProgresso() override {}
    // Lets the event loop notice a stop signal during a run; the run itself goes on.
    void processarEventos() override;
    void mostrarErro(const QString& texto, const QString& titulo) override;
    void mostrarLogItens() override {}

private:
    ITelaExecucao* anterior_ = nullptr;
};

// Writes one line to standard output or standard error and flushes it.
void EscreverSaida(const QString& linha);
void EscreverErro(const QString& linha);
