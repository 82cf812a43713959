/*
 * Turns TMetricasServico into Prometheus text, one gauge per figure, and writes it through
 * QSaveFile so the file is replaced whole, retrying the commit a few times. LerUltimoSucesso reads
 * the last-success gauge back from a file written earlier, so that figure survives a restart. The
 * writer and the reader share that gauge's name through nomeUltimoSucesso.
 */
#include "servico/Metricas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <chrono>
#include <thread>

namespace {

const QString nomeUltimoSucesso =
    QStringLiteral("liberapedidos_ultima_execucao_sucesso_timestamp_seconds");

// An invalid time, as before any success, is written as 0.
qint64 segundos(const QDateTime& momento) {
    return momento.isValid() ? momento.toSecsSinceEpoch() : 0;
}

} // namespace

QString TextoMetricas(const TMetricasServico& m) {
    // The order of the entries is the order of the gauges in the file.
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
    // Each entry yields three lines; for duracaoSegundos 1.5 they are "# HELP
    // liberapedidos_execucao_duracao_seconds Duração da última execução.", "# TYPE
    // liberapedidos_execucao_duracao_seconds gauge" and "liberapedidos_execucao_duracao_seconds
    // 1.500".
    for (const auto& linha : linhas)
        texto += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n%1 %3\n")
                     .arg(linha.nome, QString::fromUtf8(linha.ajuda), linha.valor);
    return texto;
}

namespace {

// A monitor reading the file at that moment makes Windows refuse to replace it: it is tried
// again a few times, a moment apart, before the run's figures are given up.
constexpr int tentativasSubstituir = 5;
constexpr auto pausaEntreTentativas = std::chrono::milliseconds(200);

// Where the system has no unnamed files (Windows), the file is written beside as
// "NOME.XXXXXX" (flushed to disk, then renamed over it): a process ended between the two leaves
// that file behind, and the next write removes it.
void removerSobras(const QString& caminho) {
    const QFileInfo arquivo(caminho);
    QDir pasta = arquivo.absoluteDir();
    const QString prefixo = arquivo.fileName() + QLatin1Char('.');
    // The pattern takes exactly six characters after the name and its dot, so for metricas.prom it
    // removes any file such as metricas.prom.ABC123 in that folder.
    for (const QString& nome : pasta.entryList({prefixo + QStringLiteral("??????")}, QDir::Files))
        pasta.remove(nome);
}

// Writes beside the file and renames over it. The reason it could not, or an empty text.
QString substituir(const QString& caminho, const QByteArray& texto) {
    removerSobras(caminho);
    QString erro;
    for (int tentativa = 1; tentativa <= tentativasSubstituir; ++tentativa) {
        // A fresh QSaveFile for each attempt, since commit ends the file of the object it is
        // called on.
        QSaveFile arquivo(caminho);
        // Open and write failures are returned at once; only the commit, the rename over the old
        // file, is retried, at most five times, 200 ms apart.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size())
            return arquivo.errorString();
        if (arquivo.commit())
            return {};
        erro = arquivo.errorString();
        std::this_thread::sleep_for(pausaEntreTentativas);
    }
    return erro;
}

} // namespace

QString GravarMetricas(const QString& caminho, const TMetricasServico& metricas) {
    const QString pasta = QFileInfo(caminho).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        return QStringLiteral("Não foi possível criar a pasta do arquivo de métricas \"%1\".")
            .arg(QDir::toNativeSeparators(pasta));
    // UTF-8 because the help texts carry accented letters.
    const QString erro = substituir(caminho, TextoMetricas(metricas).toUtf8());
    if (erro.isEmpty())
        return {};
    return QStringLiteral("Não foi possível gravar o arquivo de métricas \"%1\" (%2): as métricas "
                          "desta execução se perderam; o arquivo continua com as da execução "
                          "anterior, se houver.")
        .arg(QDir::toNativeSeparators(caminho), erro);
}

QDateTime LerUltimoSucesso(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    // Anchored per line with MultilineOption, so only the value line matches, not the # HELP or #
    // TYPE lines; only unsigned digits are accepted.
    static const QRegularExpression linha(QStringLiteral("^") + nomeUltimoSucesso +
                                              QStringLiteral(" (\\d+)$"),
                                          QRegularExpression::MultilineOption);
    // Only the first 64 KiB are read, far more than the file this module writes.
    const auto achado = linha.match(QString::fromUtf8(arquivo.read(64 * 1024)));
    const qint64 valor = achado.hasMatch() ? achado.captured(1).toLongLong() : 0;
    // A 0, as written before any success, or a value that does not parse gives an invalid time, so
    // no success is assumed.
    return valor > 0 ? QDateTime::fromSecsSinceEpoch(valor) : QDateTime();
}
