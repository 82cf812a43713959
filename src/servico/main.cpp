#include "engine/Regional.h"
#include "servico/Servico.h"

#include <QCoreApplication>
#include <csignal>

// The automatic release without a window, for a server with nobody logged in.
int main(int argc, char** argv) {
    // A reader of the log that goes away (a closed pipe) must not end a run half-way: writes
    // then fail quietly and the run reaches its commit.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication aplicacao(argc, argv);
    AplicarConfiguracaoRegional();
    return ExecutarServico(QCoreApplication::arguments().mid(1));
}
