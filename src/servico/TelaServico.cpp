#include "servico/TelaServico.h"

#include "engine/uDmdBD.h"

#include "plataforma/Plataforma.h"
#include "servico/ArquivoLog.h"
#include "servico/EscritorLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <atomic>

namespace {

using TCanal = TEscritorLog::TCanal;

// Lines a stalled reader may leave queued before new ones are dropped: about a megabyte.
constexpr std::size_t capacidadeFila = 10000;
// How long the end of the process waits for a reader that has stopped taking lines.
constexpr std::chrono::seconds paciencia(2);

// Set once, before the first line; never destroyed, like the writer that uses it.
std::atomic<TArquivoLog*> arquivoLog{nullptr};

// With a log file, the log goes there and the messages go there too (a service has no standard
// error to read); without one, each to its own output.
bool gravarLinha(const std::string& linha, TCanal canal) {
    TArquivoLog* arquivo = arquivoLog.load();
    if (canal == TCanal::log)
        return arquivo ? arquivo->gravar(linha)
                       : Plataforma::Gravar(Plataforma::TSaida::padrao, linha);
    const bool noArquivo = arquivo && arquivo->gravar(linha);
    return Plataforma::Gravar(Plataforma::TSaida::erro, linha) || noArquivo;
}

// Where the lost lines were going, and why they may not have got there.
std::string destinoNaoAlcancado() {
    if (const TArquivoLog* arquivo = arquivoLog.load())
        return (QStringLiteral(" do log de execução não foram gravadas no arquivo de log \"%1\" "
                               "(disco cheio ou arquivo sem permissão de gravação).")
                    .arg(QDir::toNativeSeparators(arquivo->caminho())))
            .toStdString();
    return " do log de execução não chegaram à saída padrão (a saída não estava sendo lida).";
}

std::string carimboAgora() {
    return CarimboServico(QDateTime::currentDateTime()).toStdString();
}

// Never destroyed: a writer stuck on a reader that went away is left behind at the exit
// instead of being waited for. One for everything, so the lines keep the order they came in.
TEscritorLog& escritor() {
    static auto* unico = new TEscritorLog(gravarLinha, capacidadeFila, carimboAgora);
    return *unico;
}

} // namespace

void UsarFormatoDoServico() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QString CarimboServico(const QDateTime& momento) {
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss: "));
}

QString UsarArquivoLog(const QString& caminho) {
    auto* arquivo = new TArquivoLog(caminho);
    const QString erro = arquivo->abrir();
    if (!erro.isEmpty()) {
        delete arquivo;
        return erro;
    }
    // The writer's thread may be holding the one before: it is left alive.
    arquivoLog.store(arquivo);
    return {};
}

void EscreverSaida(const QString& linha) {
    escritor().escrever(linha.toStdString());
}

void EscreverErro(const QString& linha) {
    const std::string carimbo = carimboAgora();
    std::string carimbadas;
    for (const QString& parte : linha.split(QLatin1Char('\n')))
        carimbadas += (carimbadas.empty() ? "" : "\n") + carimbo + parte.toStdString();
    escritor().escrever(carimbadas, TCanal::mensagem);
}

std::uint64_t EncerrarSaidas() {
    const std::uint64_t perdidas = escritor().encerrar(paciencia);
    if (perdidas > 0) {
        // The writer may be stuck on the output that stopped: the notice gets one of its own.
        TEscritorLog aviso(gravarLinha, 1);
        aviso.escrever(carimboAgora() + TextoLinhas(perdidas) + destinoNaoAlcancado(),
                       TCanal::mensagem);
        aviso.encerrar(paciencia);
    }
    return perdidas;
}

void LigarSaidasDoServico(TDmdBD& dmd) {
    QObject::connect(&dmd, &TDmdBD::linhaExecucao, &dmd,
                     [](const QString& linha) { EscreverSaida(linha); });
    // The system's stop request is seen where the run asks for one: at each order boundary.
    QObject::connect(&dmd, &TDmdBD::progressoAvancado, &dmd, [&dmd] {
        if (Plataforma::ParadaSolicitada())
            dmd.solicitarParada();
    });
}
