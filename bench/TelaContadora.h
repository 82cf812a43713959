#pragma once

#include "engine/uDmdBD.h"

#include <QObject>
#include <QString>

// The execution log as a benchmark needs it: lines counted, the last one kept (it tells why a
// run failed).
class TelaContadora {
public:
    explicit TelaContadora(TDmdBD& dmd) {
        QObject::connect(&dmd, &TDmdBD::linhaExecucao, &dmd, [this](const QString& linha) {
            ++linhasLog;
            ultimaLinha = linha;
        });
    }

    long long linhasLog = 0;
    QString ultimaLinha;
};
