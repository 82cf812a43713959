#include "servico/TelaServico.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void escrever(std::FILE* destino, const QString& linha) {
    const QByteArray bytes = linha.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), destino);
    std::fflush(destino);
}

} // namespace

void EscreverSaida(const QString& linha) {
    escrever(stdout, linha);
}

void EscreverErro(const QString& linha) {
    escrever(stderr, linha);
}

TTelaServico::TTelaServico() : anterior_(TelaExecucao) {
    TelaExecucao = this;
}

TTelaServico::~TTelaServico() {
    TelaExecucao = anterior_;
}

void TTelaServico::adicionarLinhaLog(const QString& linha) {
    EscreverSaida(linha);
}

void TTelaServico::processarEventos() {
    QCoreApplication::processEvents();
}

void TTelaServico::mostrarErro(const QString& texto, const QString& titulo) {
    // Dialog texts separate their parts with carriage returns, which a terminal would
    // overwrite.
    EscreverErro(titulo + QStringLiteral(": ") + QString(texto).replace(QLatin1Char('\r'), ' '));
}
