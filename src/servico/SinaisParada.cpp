#include "servico/SinaisParada.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t paradaSolicitadaFlag = 0;
int pipeSinais[2] = {-1, -1};

const int sinaisDeParada[] = {SIGTERM, SIGINT};

extern "C" void aoReceberSinal(int) {
    const int errnoSalvo = errno;
    paradaSolicitadaFlag = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t escrito = ::write(pipeSinais[1], &byte, 1);
    errno = errnoSalvo;
}

void instalar(void (*tratador)(int)) {
    struct sigaction acao = {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    // Restarted calls: a signal must not turn a database read or a write to the log into an
    // error in the middle of a run.
    acao.sa_flags = SA_RESTART;
    for (const int sinal : sinaisDeParada)
        ::sigaction(sinal, &acao, nullptr);
}

} // namespace

TSinaisParada::TSinaisParada(QObject* dono) : QObject(dono) {
    if (::pipe2(pipeSinais, O_NONBLOCK | O_CLOEXEC) != 0)
        qFatal("Não foi possível criar o canal de sinais do serviço.");
    notificador_ = new QSocketNotifier(pipeSinais[0], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, &TSinaisParada::lerPipe);
    instalar(aoReceberSinal);
}

TSinaisParada::~TSinaisParada() {
    instalar(SIG_DFL);
    delete notificador_;
    ::close(pipeSinais[0]);
    ::close(pipeSinais[1]);
    pipeSinais[0] = pipeSinais[1] = -1;
}

bool TSinaisParada::paradaSolicitada() {
    return paradaSolicitadaFlag != 0;
}

void TSinaisParada::lerPipe() {
    char bytes[64];
    while (::read(pipeSinais[0], bytes, sizeof bytes) > 0) {
    }
    emit paradaPedida();
}
