#include "support/MotorTeste.h"
#include "support/PastaTemporaria.h"
#include "support/ServicoTeste.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// The service's stop requests and its terminal, through POSIX signals and a pseudo-terminal.
using namespace Fixtura;
using namespace ServicoTeste;

namespace {

// The service in continuous mode on a database file that does not exist, `senha` on its command
// line, read until its first "ERRO: " line: it then waits for its next attempt.
QByteArray iniciarSemBanco(QProcess& processo, const PastaTemporaria& pasta, const QString& senha) {
    const QString ausente = QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db");
    iniciar(processo, {"OPERADOR", senha, ausente, "", rotina, "--intervalo", "60"});
    QByteArray lido;
    while (!lido.contains("ERRO: ") && processo.waitForReadyRead(30000))
        lido += processo.readAllStandardOutput();
    return lido;
}

} // namespace

// In continuous mode a database missing at start-up is an outage to wait out, not a reason to
// end: one "ERRO: " line per attempt, and the service stays until it is told to stop.
TEST(Servico, BancoInacessivelNoInicioNaoEncerraOServico) {
    PastaTemporaria pasta;
    QProcess processo;
    const QByteArray lido = iniciarSemBanco(processo, pasta, QString());
    ASSERT_TRUE(lido.contains("ERRO: "));
    EXPECT_FALSE(processo.waitForFinished(500));
    processo.terminate();
    const Saida saida = concluir(processo, lido);
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 0);
    EXPECT_EQ(saida.quantasContem("ERRO: Falha ao conectar ao banco de dados"), 1);
    EXPECT_EQ(saida.linhas.size(), 1);
}

// The password the ERP's menu puts on the command line is gone from the process list once the
// service has read it; the other arguments stay for whoever looks for the process.
TEST(Servico, SenhaDaLinhaDeComandoSaiDaListaDeProcessos) {
    PastaTemporaria pasta;
    QProcess processo;
    const QByteArray lido = iniciarSemBanco(processo, pasta, QStringLiteral("segredo-da-linha"));
    QFile linhaDeComando(QStringLiteral("/proc/%1/cmdline").arg(processo.processId()));
    ASSERT_TRUE(linhaDeComando.open(QIODevice::ReadOnly));
    const QByteArray argumentos = linhaDeComando.readAll();
    processo.terminate();
    concluir(processo, lido);
    EXPECT_FALSE(argumentos.contains("segredo-da-linha"));
    EXPECT_TRUE(argumentos.contains("OPERADOR"));
    EXPECT_TRUE(argumentos.contains("--intervalo"));
}

// At a terminal the password is typed without echo, and the echo comes back however the prompt
// ends: a line, the end of input, or Ctrl+C (which still ends the process as it would have).
TEST(Servico, EcoDoTerminalVoltaEmQualquerSaidaDaSenha) {
    const struct {
        const char* digitado;
        bool morto; // by the interrupt
        int codigo;
    } casos[] = {{"segredo\n", false, 1}, {"\x04", false, 2}, {"\x03", true, 0}};
    PastaTemporaria pasta;
    const QByteArray ausente =
        (QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db")).toUtf8();
    const QByteArray caminho = programa.toUtf8();
    for (const auto& caso : casos) {
        SCOPED_TRACE(QByteArray(caso.digitado).toHex().toStdString());
        int mestre = -1;
        const pid_t filho = ::forkpty(&mestre, nullptr, nullptr, nullptr);
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            ::execl(caminho.constData(), caminho.constData(), "OPERADOR", "-", ausente.constData(),
                    "", "1234", "--uma-vez", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        QByteArray lido;
        pollfd espera = {mestre, POLLIN, 0};
        char bloco[256];
        while (!lido.contains("Senha do banco: ") && ::poll(&espera, 1, 10000) > 0) {
            const ssize_t n = ::read(mestre, bloco, sizeof bloco);
            if (n <= 0)
                break;
            lido.append(bloco, n);
        }
        ASSERT_TRUE(lido.contains("Senha do banco: "));
        termios durante = {};
        ::tcgetattr(mestre, &durante);
        EXPECT_EQ(durante.c_lflag & ECHO, 0u);

        ASSERT_EQ(::write(mestre, caso.digitado, std::strlen(caso.digitado)),
                  static_cast<ssize_t>(std::strlen(caso.digitado)));
        // Drains the terminal so the child never blocks on it, until it ends.
        while (::poll(&espera, 1, 10000) > 0 && ::read(mestre, bloco, sizeof bloco) > 0) {
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        termios depois = {};
        ::tcgetattr(mestre, &depois);
        ::close(mestre);
        EXPECT_NE(depois.c_lflag & ECHO, 0u);
        EXPECT_EQ(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGINT, caso.morto);
        if (!caso.morto) {
            EXPECT_EQ(WEXITSTATUS(estado), caso.codigo);
        }
    }
}

// A stop signal while the service waits for its next run ends it at once, with no new run.
TEST(Servico, SinalDeParadaDuranteAEsperaEncerraSemNovaExecucao) {
    BancoTeste banco(operadores());
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        QProcess processo;
        iniciar(processo, argumentos(banco, {"--intervalo", "60"}));
        QByteArray lido;
        while (!lido.contains("Finalizando processamento automático") &&
               processo.waitForReadyRead(30000))
            lido += processo.readAllStandardOutput();
        ASSERT_TRUE(lido.contains("Finalizando processamento automático"));
        ::kill(static_cast<pid_t>(processo.processId()), sinal);
        const Saida saida = concluir(processo, lido);
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.status, QProcess::NormalExit);
        EXPECT_EQ(saida.codigo, 0);
        EXPECT_EQ(saida.quantasContem("Iniciando processamento automático"), 1);
    }
}

// SIGTERM in the middle of a long run: the run ends at an order boundary, keeping every order
// it finished whole, and no new run starts.
TEST(Servico, SigtermDuranteUmaExecucaoLongaNuncaDeixaMeiaExecucao) {
    constexpr int quantidade = 3000;
    BancoTeste banco(fixturaLonga(quantidade));

    QProcess processo;
    iniciar(processo, argumentos(banco, {}));
    QByteArray lido;
    while (!lido.contains("Liberando pedido") && processo.waitForReadyRead(30000))
        lido += processo.readAllStandardOutput();
    ASSERT_TRUE(lido.contains("Liberando pedido"));
    // The signal must land inside the run for this test to show anything.
    ASSERT_FALSE(lido.contains("Finalizando processamento automático"));
    processo.terminate();
    const Saida saida = concluir(processo, lido);

    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.status, QProcess::NormalExit);
    EXPECT_EQ(saida.codigo, 0) << saida.erros.toStdString();
    EXPECT_EQ(saida.quantasContem("Iniciando processamento automático"), 1);
    EXPECT_EQ(saida.quantasContem("ERRO"), 0);
    EXPECT_EQ(saida.textos().last(), "Finalizando processamento automático");
    const int liberados = conferirPedidosInteiros(banco);
    EXPECT_GT(liberados, 0);
    EXPECT_EQ(saida.quantasContem("Liberando pedido."), liberados);
}

// A reader that stops reading (a full pipe) never holds the run: its transaction commits, and
// the process still ends, once or on SIGTERM, telling on standard error what never got out.
TEST(Servico, LeitorParadoNaoSeguraAExecucao) {
    constexpr int quantidade = 3000; // far more log than a pipe holds
    for (const bool umaVez : {true, false}) {
        SCOPED_TRACE(umaVez ? "--uma-vez" : "continuo");
        BancoTeste banco(fixturaLonga(quantidade));
        QProcess leitor; // takes the service's output and never reads it
        QProcess processo;
        processo.setStandardOutputProcess(&leitor);
        leitor.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        iniciar(processo, argumentos(banco, umaVez ? QStringList{"--uma-vez"} : QStringList{}));

        for (int espera = 0; espera < 600 && conferirPedidosInteiros(banco) < quantidade; ++espera)
            QThread::msleep(100);
        ASSERT_EQ(conferirPedidosInteiros(banco), quantidade);
        if (!umaVez)
            processo.terminate();
        const Saida saida = concluir(processo);
        leitor.kill();
        leitor.waitForFinished();
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.status, QProcess::NormalExit);
        EXPECT_EQ(saida.codigo, 0) << saida.erros.toStdString();
        EXPECT_TRUE(saida.erros.contains("não chegaram à saída padrão"))
            << saida.erros.toStdString();
    }
}
