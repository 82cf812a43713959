#include "plataforma/Plataforma.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace Plataforma {

namespace {

volatile std::sig_atomic_t paradaSolicitada = 0;

extern "C" void aoPedirParada(int) {
    paradaSolicitada = 1;
}

// The terminal as it was before the prompt, put back by the signal handler below; only ever
// read there while ecoDesligado is set.
termios terminalOriginal = {};
volatile std::sig_atomic_t ecoDesligado = 0;

constexpr std::initializer_list<int> sinaisQueEncerram = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the echo back, then lets the signal do what it would have done (usually end the
// process). Only async-signal-safe calls here.
extern "C" void restaurarEcoERepassar(int sinal) {
    if (ecoDesligado)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalOriginal);
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

void tratarSinais(std::initializer_list<int> sinais, void (*tratador)(int), int opcoes) {
    struct sigaction acao = {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = opcoes;
    for (const int sinal : sinais)
        ::sigaction(sinal, &acao, nullptr);
}

// Echo off for its lifetime, and back on however the prompt ends.
class TEcoDesligado {
public:
    TEcoDesligado() {
        if (::tcgetattr(STDIN_FILENO, &terminalOriginal) != 0)
            return;
        tratarSinais(sinaisQueEncerram, restaurarEcoERepassar, 0);
        termios semEco = terminalOriginal;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ecoDesligado = 1;
        ativo_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco) == 0;
    }
    ~TEcoDesligado() {
        if (ativo_)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminalOriginal);
        ecoDesligado = 0;
        tratarSinais(sinaisQueEncerram, SIG_DFL, 0);
    }
    TEcoDesligado(const TEcoDesligado&) = delete;
    TEcoDesligado& operator=(const TEcoDesligado&) = delete;

private:
    bool ativo_ = false;
};

} // namespace

int ExecutarServico(const std::function<int()>& servico) {
    return servico();
}

bool SobGerenciadorDeServicos() {
    return false;
}

std::string ArquivoLogPadrao() {
    // systemd and the like take standard output into their journal.
    return {};
}

void InstalarPedidoParada() {
    // Restarted calls: a signal must not turn a database read or a log write into an error in
    // the middle of a run.
    tratarSinais({SIGTERM, SIGINT}, aoPedirParada, SA_RESTART);
}

bool ParadaSolicitada() {
    return paradaSolicitada != 0;
}

void DesligarDespejoDeMemoria() {
    const rlimit nenhum = {0, 0};
    ::setrlimit(RLIMIT_CORE, &nenhum);
#ifdef __linux__
    // Also keeps a core pattern that pipes to a collector, and other users' ptrace, away.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void ApagarArgumento(int argc, char** argv, int posicao) {
    if (posicao > 0 && posicao < argc && argv[posicao])
        std::memset(argv[posicao], 0, std::strlen(argv[posicao]));
}

void IgnorarSaidaFechada() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool Gravar(TSaida saida, const std::string& bytes) {
    const int descritor = saida == TSaida::padrao ? STDOUT_FILENO : STDERR_FILENO;
    std::size_t escritos = 0;
    while (escritos < bytes.size()) {
        const ssize_t parte = ::write(descritor, bytes.data() + escritos, bytes.size() - escritos);
        if (parte < 0 && errno == EINTR)
            continue;
        if (parte <= 0)
            return false;
        escritos += static_cast<std::size_t>(parte);
    }
    return true;
}

bool LerLinhaSemEco(const char* convite, std::string& linha) {
    bool lida = false;
    if (::isatty(STDIN_FILENO) != 0) {
        const TEcoDesligado semEco;
        std::cerr << convite << std::flush;
        lida = static_cast<bool>(std::getline(std::cin, linha));
        std::cerr << std::endl;
    } else {
        lida = static_cast<bool>(std::getline(std::cin, linha));
    }
    if (lida && !linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return lida;
}

} // namespace Plataforma
