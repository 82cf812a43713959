#pragma once

#include "engine/InterfaceTela.h"

#include <QCoreApplication>
#include <QString>

// A screen that shows nothing: the run still formats every execution-log line and processes
// events after each, as it does for the main window, so their cost is part of the figures.
class TelaContadora : public ITelaExecucao {
public:
    void adicionarLinhaLog(const QString& linha) override {
        ++linhasLog;
        ultimaLinha = linha;
    }
    void iniciarProgresso(int) override {}
    void avancarProgresso() override {}
    void processarEventos() override { QCoreApplication::processEvents(); }
    void mostrarErro(const QString& texto, const QString&) override { ultimaLinha = texto; }
    void mostrarLogItens() override {}

    long long linhasLog = 0;
    QString ultimaLinha;
};
