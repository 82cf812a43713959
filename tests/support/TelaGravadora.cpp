#include "support/TelaGravadora.h"

TelaGravadora::TelaGravadora() : anterior_(TelaExecucao) {
    TelaExecucao = this;
}

TelaGravadora::~TelaGravadora() {
    TelaExecucao = anterior_;
}

void TelaGravadora::adicionarLinhaLog(const QString& linha) {
    linhas << linha;
}

void TelaGravadora::iniciarProgresso(int maximo) {
    maximoProgresso = maximo;
    posicaoProgresso = 0;
}

void TelaGravadora::avancarProgresso() {
    ++posicaoProgresso;
}

void TelaGravadora::processarEventos() {
    ++eventosProcessados;
    if (aoProcessarEventos)
        aoProcessarEventos();
}

void TelaGravadora::mostrarErro(const QString& texto, const QString& titulo) {
    erros << titulo + QLatin1Char('|') + texto;
}

void TelaGravadora::mostrarLogItens() {
    ++logItensMostrados;
}

QStringList TelaGravadora::textos() const {
    QStringList resultado;
    for (const QString& linha : linhas) {
        const qsizetype separador = linha.indexOf(QStringLiteral(": "));
        resultado << (separador < 0 ? linha : linha.mid(separador + 2));
    }
    return resultado;
}
