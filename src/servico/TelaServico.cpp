#include "servico/TelaServico.h"

#include "engine/uDmdBD.h"

#include "servico/ArquivoLog.h"
#include "servico/EscritorLog.h"
#include "servico/Plataforma.h"

#include <QCoreApplication>
#include <atomic>

namespace {

// Lines a stalled reader may leave queued before new ones are dropped: about a megabyte.
constexpr std::size_t capacidadeFila = 10000;
// How long the end of the process waits for a reader that has stopped taking lines.
constexpr std::chrono::seconds paciencia(2);

// Set once, before the first line; never destroyed, like the writers that use it.
std::atomic<TArquivoLog*> arquivoLog{nullptr};

// Never destroyed: a writer stuck on a reader that went away is left behind at the exit
// instead of being waited for. With a log file, the log goes there and what goes to standard
// error goes there too (a service has no standard error to read).
TEscritorLog& escritor(Plataforma::TSaida destino) {
    static auto* padrao = new TEscritorLog(
        [](const std::string& linha) {
            if (TArquivoLog* arquivo = arquivoLog.load())
                return arquivo->gravar(linha);
            return Plataforma::Gravar(Plataforma::TSaida::padrao, linha);
        },
        capacidadeFila);
    static auto* erro = new TEscritorLog(
        [](const std::string& linha) {
            TArquivoLog* arquivo = arquivoLog.load();
            const bool noArquivo = arquivo && arquivo->gravar(linha);
            return Plataforma::Gravar(Plataforma::TSaida::erro, linha) || noArquivo;
        },
        capacidadeFila);
    return destino == Plataforma::TSaida::padrao ? *padrao : *erro;
}

} // namespace

QString UsarArquivoLog(const QString& caminho) {
    auto* arquivo = new TArquivoLog(caminho);
    const QString erro = arquivo->abrir();
    if (!erro.isEmpty()) {
        delete arquivo;
        return erro;
    }
    // A writer's thread may be holding the one before: it is left alive.
    arquivoLog.store(arquivo);
    return {};
}

void EscreverSaida(const QString& linha) {
    escritor(Plataforma::TSaida::padrao).escrever(linha.toStdString());
}

void EscreverErro(const QString& linha) {
    escritor(Plataforma::TSaida::erro).escrever(linha.toStdString());
}

std::uint64_t EncerrarSaidas() {
    const std::uint64_t perdidas = escritor(Plataforma::TSaida::padrao).encerrar(paciencia);
    if (perdidas > 0)
        escritor(Plataforma::TSaida::erro)
            .escrever(TextoLinhas(perdidas) +
                      " do log de execução não chegaram à saída padrão (a saída "
                      "não estava sendo lida).");
    escritor(Plataforma::TSaida::erro).encerrar(paciencia);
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
