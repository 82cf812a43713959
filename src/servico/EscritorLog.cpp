/*
 * Buffers lines in a bounded queue that one background thread drains into the Gravar callback,
 * with all state in a shared Estado guarded by one mutex. escrever only queues and signals
 * haLinhas. escreverFila writes a pending drop notice before the next queued line, calling Gravar
 * with the mutex released. encerrar raises the closing flag and waits on andou, counting progress
 * through tomadas.
 */
#include "servico/EscritorLog.h"

#include <memory>
#include <utility>

struct TEscritorLog::Estado {
    struct TLinha {
        std::string texto;
        TCanal canal;
    };
    Gravar gravar;
    Carimbo carimbo;
    std::size_t capacidade = 0;
    std::mutex trava;
    std::condition_variable haLinhas;
    std::condition_variable andou; // a line was taken off the queue
    std::deque<TLinha> fila;
    std::uint64_t descartadasSemAviso = 0; // dropped since the last notice
    std::uint64_t naoEscritas = 0;         // dropped or failed, in all
    std::uint64_t tomadas = 0;             // lines taken off the queue, notices included
    bool escrevendo = false;
    bool encerrando = false;

    // The line being written counts as pending, so encerrar does not join while Gravar is still
    // running.
    bool pendente() const { return !fila.empty() || descartadasSemAviso > 0 || escrevendo; }
};

std::string TextoLinhas(std::uint64_t quantidade) {
    return std::to_string(quantidade) + (quantidade == 1 ? " linha" : " linhas");
}

TEscritorLog::TEscritorLog(Gravar gravar, std::size_t capacidade, Carimbo carimbo)
    : estado_(std::make_shared<Estado>()) {
    estado_->gravar = std::move(gravar);
    estado_->carimbo = std::move(carimbo);
    estado_->capacidade = capacidade;
    escritor_ = std::thread([estado = estado_] { escreverFila(*estado); });
}

TEscritorLog::~TEscritorLog() {
    encerrar(std::chrono::seconds(2));
}

void TEscritorLog::escrever(std::string linha, TCanal canal) {
    {
        const std::lock_guard trava(estado_->trava);
        if (estado_->encerrando)
            return;
        const std::size_t limite =
            canal == TCanal::mensagem ? 2 * estado_->capacidade : estado_->capacidade;
        if (estado_->fila.size() >= limite) {
            ++estado_->descartadasSemAviso;
            ++estado_->naoEscritas;
            return;
        }
        estado_->fila.push_back({std::move(linha) + '\n', canal});
    }
    estado_->haLinhas.notify_one();
}

void TEscritorLog::escreverFila(Estado& estado) {
    std::unique_lock trava(estado.trava);
    for (;;) {
        estado.haLinhas.wait(trava, [&] {
            return !estado.fila.empty() || estado.descartadasSemAviso > 0 || estado.encerrando;
        });
        Estado::TLinha linha;
        bool aviso = false;
        // After drops the notice is written before the lines still queued, so it appears as soon
        // as the reader moves again.
        if (estado.descartadasSemAviso > 0) {
            linha = {(estado.carimbo ? estado.carimbo() : std::string()) + "(" +
                         TextoLinhas(estado.descartadasSemAviso) +
                         " do log descartada(s): a saída não estava sendo lida)\n",
                     TCanal::log};
            estado.descartadasSemAviso = 0;
            aviso = true;
        } else if (!estado.fila.empty()) {
            linha = std::move(estado.fila.front());
            estado.fila.pop_front();
        } else {
            return; // closing, and nothing left
        }
        estado.escrevendo = true;
        // Released during Gravar, so callers of escrever can keep queueing while the write blocks.
        trava.unlock();
        const bool escrita = estado.gravar(linha.texto, linha.canal);
        trava.lock();
        estado.escrevendo = false;
        ++estado.tomadas;
        // A failed notice is not counted: the lines it reports were already counted when dropped.
        if (!escrita && !aviso)
            ++estado.naoEscritas;
        estado.andou.notify_all();
    }
}

std::uint64_t TEscritorLog::encerrar(std::chrono::milliseconds paciencia) {
    std::unique_lock trava(estado_->trava);
    Estado& estado = *estado_;
    const auto perdidas = [&] {
        // Unwritten lines: those dropped or failed, those still queued, and one more when a write
        // is in progress.
        return estado.naoEscritas + estado.fila.size() + (estado.escrevendo ? 1 : 0);
    };
    // A second call finds the thread already joined or detached and only reports the count.
    if (!escritor_.joinable())
        return perdidas();
    estado.encerrando = true;
    estado.haLinhas.notify_one();
    // Each line that gets through renews the patience; a reader that has stopped does not.
    while (estado.pendente()) {
        const std::uint64_t antes = estado.tomadas;
        // wait_for returns false only when the wait runs out with no line taken and work still
        // pending.
        if (!estado.andou.wait_for(trava, paciencia,
                                   [&] { return estado.tomadas != antes || !estado.pendente(); }))
            break;
    }
    const std::uint64_t resultado = perdidas();
    const bool livre = !estado.pendente();
    trava.unlock();
    if (livre)
        escritor_.join();
    else
        escritor_.detach(); // stuck in a write: the state it shares stays alive with it
    return resultado;
}
