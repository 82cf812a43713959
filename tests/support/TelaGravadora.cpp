/*
 * Subscribes to the engine's log and progress signals and records each line and the progress
 * count. After every signal it runs the test's hook, and when parar is set it asks the engine to
 * stop.
 */
#include "support/TelaGravadora.h"

#include "engine/uDmdBD.h"

TelaGravadora::TelaGravadora(TDmdBD& dmd) : dmd_(dmd) {
    QObject::connect(&dmd, &TDmdBD::linhaExecucao, &dmd, [this](const QString& linha) {
        linhas << linha;
        aconteceu();
    });
    QObject::connect(&dmd, &TDmdBD::progressoIniciado, &dmd, [this](int maximo) {
        maximoProgresso = maximo;
        posicaoProgresso = 0;
        aconteceu();
    });
    QObject::connect(&dmd, &TDmdBD::progressoAvancado, &dmd, [this] {
        ++posicaoProgresso;
        aconteceu();
    });
}

void TelaGravadora::aconteceu() {
    if (aoProcessarEventos)
        aoProcessarEventos();
    if (parar)
        dmd_.solicitarParada();
}

QStringList TelaGravadora::textos() const {
    QStringList resultado;
    for (const QString& linha : linhas) {
        const qsizetype separador = linha.indexOf(QStringLiteral(": "));
        // A line without ": " is kept whole.
        resultado << (separador < 0 ? linha : linha.mid(separador + 2));
    }
    return resultado;
}
