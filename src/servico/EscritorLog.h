#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Writes lines on a thread of its own, so that whoever logs never waits for the reader: a run
// holding the database's write lock must not stall behind a full pipe. One queue for the log
// and the messages alike, so that they come out in the order they happened, whether they meet
// in one file or in a journal that reads both outputs. The queue is bounded; a log line that
// finds it full is dropped and counted, and the count is written as soon as the reader takes
// lines again. Messages (few: start, stop, errors) get room beyond that bound.
class TEscritorLog {
public:
    enum class TCanal { log, mensagem };
    // Writes one line (its line end included) and says whether it got through. May block.
    using Gravar = std::function<bool(const std::string& linha, TCanal canal)>;
    // The stamp that begins the writer's own notice, or nothing.
    using Carimbo = std::function<std::string()>;

    TEscritorLog(Gravar gravar, std::size_t capacidade, Carimbo carimbo = {});
    // Waits for the queue to drain (see encerrar) and ends the thread; a thread that is stuck
    // in a write is left behind rather than waited for.
    ~TEscritorLog();
    TEscritorLog(const TEscritorLog&) = delete;
    TEscritorLog& operator=(const TEscritorLog&) = delete;

    // Never waits for the writing. `linha` comes without its line end.
    void escrever(std::string linha, TCanal canal = TCanal::log);

    // Lets the queue drain while the writing moves on, giving up once no line has got through
    // for `paciencia`. Returns the number of lines that were never written (dropped, failed or
    // still queued). Nothing can be written afterwards.
    std::uint64_t encerrar(std::chrono::milliseconds paciencia);

private:
    struct Estado;
    static void escreverFila(Estado& estado);

    // Shared with the thread, which may outlive this object when stuck in a write.
    std::shared_ptr<Estado> estado_;
    std::thread escritor_;
};

// The number of lines as text for the notices, singular or plural.
std::string TextoLinhas(std::uint64_t quantidade);
