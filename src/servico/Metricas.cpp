#include "servico/Metricas.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString nomeUltimoSucesso =
    QStringLiteral("liberapedidos_ultima_execucao_sucesso_timestamp_seconds");

qint64 segundos(const QDateTime& momento) {
    return momento.isValid() ? momento.toSecsSinceEpoch() : 0;
}

} // namespace

QString TextoMetricas(const TMetricasServico& m) {
    const struct {
        QString nome;
        const char* ajuda;
        QString valor;
    } linhas[] = {
        {QStringLiteral("liberapedidos_ultima_execucao_timestamp_seconds"),
         "Fim da última execução do serviço.", QString::number(segundos(m.ultimaExecucao))},
        {nomeUltimoSucesso, "Fim da última execução sem falha.",
         QString::number(segundos(m.ultimaExecucaoComSucesso))},
        {QStringLiteral("liberapedidos_pedidos_encontrados"),
         "Pedidos pendentes encontrados na última execução.", QString::number(m.encontrados)},
        {QStringLiteral("liberapedidos_pedidos_liberados"),
         "Pedidos liberados (com ou sem corte) na última execução.", QString::number(m.liberados)},
        {QStringLiteral("liberapedidos_pedidos_cortados"),
         "Pedidos liberados com corte na última execução.", QString::number(m.comCorte)},
        {QStringLiteral("liberapedidos_pedidos_cancelados"),
         "Pedidos cancelados (todos os itens cortados) na última execução.",
         QString::number(m.cancelados)},
        {QStringLiteral("liberapedidos_pedidos_com_erro"),
         "Pedidos que falharam (ou todos os encontrados, se a execução foi desfeita) na última "
         "execução.",
         QString::number(m.falharam)},
        {QStringLiteral("liberapedidos_execucao_duracao_seconds"), "Duração da última execução.",
         QString::number(m.duracaoSegundos, 'f', 3)},
        {QStringLiteral("liberapedidos_banco_acessivel"),
         "1 quando a última execução alcançou o banco de dados, 0 quando não.",
         m.bancoAcessivel ? QStringLiteral("1") : QStringLiteral("0")},
    };
    QString texto;
    for (const auto& linha : linhas)
        texto += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n%1 %3\n")
                     .arg(linha.nome, QString::fromUtf8(linha.ajuda), linha.valor);
    return texto;
}

QString GravarMetricas(const QString& caminho, const TMetricasServico& metricas) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(TextoMetricas(metricas).toUtf8()) < 0 || !arquivo.commit())
        return QStringLiteral("Não foi possível gravar o arquivo de métricas %1: %2")
            .arg(caminho, arquivo.errorString());
    return {};
}

QDateTime LerUltimoSucesso(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression linha(QStringLiteral("^") + nomeUltimoSucesso +
                                              QStringLiteral(" (\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const auto achado = linha.match(QString::fromUtf8(arquivo.read(64 * 1024)));
    const qint64 valor = achado.hasMatch() ? achado.captured(1).toLongLong() : 0;
    return valor > 0 ? QDateTime::fromSecsSinceEpoch(valor) : QDateTime();
}
