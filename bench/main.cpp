// liberapedidos-bench: whole-run figures of the release engine over demo databases.
//
// Each measured run is a child process of its own, on a fresh copy of the database for a
// release (the release changes it): its peak memory is the child's alone, and no run sees the
// caches or the changes of another.

#include "Mediana.h"
#include "Medicao.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A scenario and the database file named on the command line, one per --liberar or --pesquisar,
// kept in the order given.
struct Tarefa {
    Cenario cenario;
    std::string arquivo;
};

// Defaults hold when an option is absent; repeticoes is not used in direct mode, where medir makes
// one run.
struct Opcoes {
    int repeticoes = 5;
    bool detalhar = false;
    bool direto = false;
    std::vector<Tarefa> tarefas;
    std::vector<std::string> planos;
    std::vector<std::string> comandosIniciais;
};

// One run as the driver sees it: the child's figures and what the system says of the child.
struct Execucao {
    FigurasExecucao figuras;
    std::string detalhe;
    // From ru_maxrss, which Linux reports in kilobytes, divided by 1024.
    double picoMb = 0;
    double carga = 0; // load average of the last minute when the run started
};

const char* const textoUso =
    "Uso: liberapedidos-bench [--repeticoes N] [--detalhar] [--direto] [--comando SQL]...\n"
    "                         [--liberar ARQUIVO]... [--pesquisar ARQUIVO]... [--planos ARQUIVO]\n"
    "\n"
    "  --liberar ARQUIVO    pesquisa todos os pedidos pendentes de uma cópia do banco de\n"
    "                       demonstração e libera todos; mede a liberação\n"
    "  --pesquisar ARQUIVO  pesquisa todos os pedidos pendentes do banco; mede a pesquisa\n"
    "  --planos ARQUIVO     mostra o plano de consulta de cada comando do motor\n"
    "  --repeticoes N       execuções medidas de cada cenário (padrão 5); mostra a mediana\n"
    "  --comando SQL        executa SQL na conexão antes de medir (ex.: um PRAGMA a experimentar)\n"
    "  --detalhar           mostra, da última liberação, o tempo do SQLite por comando\n"
    "  --direto             uma execução de cada cenário neste processo, sem processo filho\n"
    "                       (para o valgrind)\n";

// Prints the message and the usage text to stderr and ends the process with status 2, so callers
// such as the valor lambda need no return after it.
[[noreturn]] void recusar(const std::string& mensagem) {
    std::fprintf(stderr, "%s\n\n%s", mensagem.c_str(), textoUso);
    std::exit(2);
}

Opcoes lerOpcoes(int argc, char** argv) {
    Opcoes opcoes;
    for (int i = 1; i < argc; ++i) {
        const std::string opcao = argv[i];
        // Advances i past the value it consumes, so the loop never reads a value as an option; an
        // option given last, with no value after it, is refused.
        const auto valor = [&]() -> std::string {
            if (i + 1 >= argc)
                recusar("Falta o valor de " + opcao + ".");
            return argv[++i];
        };
        if (opcao == "--repeticoes") {
            // atoi gives 0 for non-numeric text, so "abc" is refused below, while "3x" reads as 3.
            opcoes.repeticoes = std::atoi(valor().c_str());
            if (opcoes.repeticoes < 1)
                recusar("--repeticoes precisa ser um inteiro positivo.");
        } else if (opcao == "--liberar") {
            opcoes.tarefas.push_back({Cenario::Liberar, valor()});
        } else if (opcao == "--pesquisar") {
            opcoes.tarefas.push_back({Cenario::Pesquisar, valor()});
        } else if (opcao == "--planos") {
            opcoes.planos.push_back(valor());
        } else if (opcao == "--comando") {
            opcoes.comandosIniciais.push_back(valor());
        } else if (opcao == "--detalhar") {
            opcoes.detalhar = true;
        } else if (opcao == "--direto") {
            opcoes.direto = true;
        } else if (opcao == "-h" || opcao == "--help") {
            std::fputs(textoUso, stdout);
            std::exit(0);
        } else {
            recusar("Opção desconhecida: " + opcao);
        }
    }
    // A run with only --planos is allowed; it measures nothing.
    if (opcoes.tarefas.empty() && opcoes.planos.empty())
        recusar("Nada a medir.");
    // Only the databases to measure are checked here; plan files are not.
    for (const auto& tarefa : opcoes.tarefas)
        if (!std::filesystem::is_regular_file(tarefa.arquivo))
            recusar("Arquivo não encontrado: " + tarefa.arquivo);
    return opcoes;
}

double cargaAtual() {
    double carga = 0;
    // The first field of /proc/loadavg is the one-minute load; carga stays 0 where the file cannot
    // be read.
    std::ifstream("/proc/loadavg") >> carga;
    return carga;
}

// The file a run works on: the database itself for a search, a fresh copy for a release.
std::string prepararArquivo(const Tarefa& tarefa) {
    if (tarefa.cenario == Cenario::Pesquisar)
        return tarefa.arquivo;
    // Named after the driver's pid, because this runs before the fork; every run of a scenario
    // reuses the same name, and overwrite_existing replaces any leftover file of that name.
    const std::string copia = tarefa.arquivo + ".execucao-" + std::to_string(getpid());
    std::filesystem::copy_file(tarefa.arquivo, copia,
                               std::filesystem::copy_options::overwrite_existing);
    return copia;
}

void descartarArquivo(const Tarefa& tarefa, const std::string& arquivo) {
    // The path is compared with the original to tell a copy from the database itself, which must
    // never be removed; the "-journal" file of the copy goes too.
    if (arquivo == tarefa.arquivo)
        return;
    std::filesystem::remove(arquivo);
    std::filesystem::remove(arquivo + "-journal");
}

void escreverTudo(int fd, const void* dados, size_t tamanho) {
    const char* p = static_cast<const char*>(dados);
    // write may take fewer bytes than asked, hence the loop; on error or zero it stops quietly and
    // the reader sees fewer bytes than expected.
    while (tamanho > 0) {
        const ssize_t escrito = write(fd, p, tamanho);
        if (escrito <= 0)
            return;
        p += escrito;
        tamanho -= size_t(escrito);
    }
}

std::string lerTudo(int fd) {
    std::string dados;
    char bloco[4096];
    ssize_t lido;
    // Reads until end of file, which comes only once every write end of the pipe is closed.
    while ((lido = read(fd, bloco, sizeof bloco)) > 0)
        dados.append(bloco, size_t(lido));
    return dados;
}

// Starts `trabalho` in a child process with a Qt application of its own; Qt is never started
// in the driver, so nothing of it is forked.
pid_t iniciarFilho(int argc, char** argv, const std::function<void()>& trabalho) {
    // Flushes buffered output first, so text already printed by the driver is not printed again by
    // the child.
    std::fflush(nullptr);
    const pid_t filho = fork();
    if (filho != 0)
        return filho;
    int codigo = 0;
    try {
        // Created and destroyed inside the child, within this scope, before _exit.
        QCoreApplication app(argc, argv);
        trabalho();
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        codigo = 1;
    }
    std::fflush(nullptr);
    // _exit skips the driver's atexit handlers and static destructors in the child; stdio was
    // flushed just above because _exit does not flush it.
    _exit(codigo);
}

// Waits for the child's end; what the system counted of it (peak memory among others).
rusage aguardarFilho(pid_t filho, int& estado) {
    rusage uso{};
    // Reaps the child; the rusage holds that child's figures only, and estado holds the raw wait
    // status.
    wait4(filho, &estado, 0, &uso);
    return uso;
}

// Runs the scenario in a child process and collects its figures through a pipe and its peak
// memory from the system.
Execucao medirEmProcessoFilho(const Tarefa& tarefa, const Opcoes& opcoes, int argc, char** argv) {
    Execucao execucao;
    execucao.carga = cargaAtual();
    const std::string arquivo = prepararArquivo(tarefa);
    int canal[2];
    if (pipe(canal) != 0)
        recusar("Não foi possível criar o canal com o processo de medição.");
    const pid_t filho = iniciarFilho(argc, argv, [&] {
        close(canal[0]);
        std::string detalhe;
        const FigurasExecucao figuras = executarCenario(
            tarefa.cenario, arquivo, opcoes.comandosIniciais, opcoes.detalhar, detalhe);
        // The figures go first as raw bytes of the struct, then the detail text with no length
        // prefix; the reader takes whatever follows sizeof(FigurasExecucao) as the detail.
        escreverTudo(canal[1], &figuras, sizeof figuras);
        escreverTudo(canal[1], detalhe.data(), detalhe.size());
        close(canal[1]);
    });
    close(canal[1]);
    // The pipe is drained before waiting, so a child writing more than the pipe holds is not left
    // blocked while the parent waits for it.
    const std::string dados = lerTudo(canal[0]);
    close(canal[0]);
    int estado = 0;
    const rusage uso = aguardarFilho(filho, estado);
    // The copy is removed only after the child has ended, never while it is open.
    descartarArquivo(tarefa, arquivo);
    execucao.picoMb = double(uso.ru_maxrss) / 1024.0;
    // Fewer bytes than the struct means the child ended before writing its figures; the figures
    // keep their defaults and erro carries the wait status.
    if (dados.size() < sizeof(FigurasExecucao)) {
        std::snprintf(execucao.figuras.erro, sizeof execucao.figuras.erro,
                      "o processo de medição terminou sem resultado (estado %d)", estado);
        return execucao;
    }
    std::memcpy(&execucao.figuras, dados.data(), sizeof(FigurasExecucao));
    execucao.detalhe = dados.substr(sizeof(FigurasExecucao));
    return execucao;
}

// The same steps inside this process; the peak memory from RUSAGE_SELF is the process's maximum so
// far, so it covers earlier runs and the driver too.
Execucao medirDireto(const Tarefa& tarefa, const Opcoes& opcoes) {
    Execucao execucao;
    execucao.carga = cargaAtual();
    const std::string arquivo = prepararArquivo(tarefa);
    execucao.figuras = executarCenario(tarefa.cenario, arquivo, opcoes.comandosIniciais,
                                       opcoes.detalhar, execucao.detalhe);
    descartarArquivo(tarefa, arquivo);
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    execucao.picoMb = double(uso.ru_maxrss) / 1024.0;
    return execucao;
}

// --- Tables ------------------------------------------------------------------------------

// One column of a scenario's table: its title, format and the figure it shows.
struct Coluna {
    const char* titulo;
    const char* formato;
    // A plain function pointer, to which the capture-less lambdas below convert.
    double (*valor)(const Execucao&);
};

const std::vector<Coluna>& colunas(Cenario cenario) {
    // Built once, on the first call; the order of the entries is the order of the table's columns,
    // e.g. 1000 orders released in 2.5 s shows 400 under pedidos/s.
    static const std::vector<Coluna> liberar = {
        {"pedidos", "%9.0f", [](const Execucao& e) { return double(e.figuras.pedidos); }},
        {"liberação s", "%12.3f", [](const Execucao& e) { return e.figuras.liberacaoSegundos; }},
        {"CPU s", "%8.3f", [](const Execucao& e) { return e.figuras.liberacaoCpuSegundos; }},
        {"pedidos/s", "%10.0f",
         [](const Execucao& e) { return e.figuras.pedidos / e.figuras.liberacaoSegundos; }},
        {"pedidos/s CPU", "%14.0f",
         [](const Execucao& e) { return e.figuras.pedidos / e.figuras.liberacaoCpuSegundos; }},
        {"comandos/pedido", "%16.2f",
         [](const Execucao& e) { return double(e.figuras.comandos) / e.figuras.pedidos; }},
        {"idas/pedido", "%12.2f",
         [](const Execucao& e) { return double(e.figuras.idas) / e.figuras.pedidos; }},
        {"SQLite %", "%9.0f",
         [](const Execucao& e) {
             // comandosNs is nanoseconds: 1.5e9 ns of SQLite time in a 3 s release gives 50.
             return 100.0 * double(e.figuras.comandosNs) / 1e9 / e.figuras.liberacaoSegundos;
         }},
        {"pesquisa s", "%11.3f", [](const Execucao& e) { return e.figuras.pesquisaSegundos; }},
        {"pico MB", "%8.1f", [](const Execucao& e) { return e.picoMb; }},
        {"carga", "%6.1f", [](const Execucao& e) { return e.carga; }},
    };
    static const std::vector<Coluna> pesquisar = {
        {"pedidos", "%9.0f", [](const Execucao& e) { return double(e.figuras.pedidos); }},
        {"pesquisa s", "%11.3f", [](const Execucao& e) { return e.figuras.pesquisaSegundos; }},
        {"CPU s", "%8.3f", [](const Execucao& e) { return e.figuras.pesquisaCpuSegundos; }},
        {"pico MB", "%8.1f", [](const Execucao& e) { return e.picoMb; }},
        {"carga", "%6.1f", [](const Execucao& e) { return e.carga; }},
    };
    // Any scenario other than Liberar gets the search table.
    return cenario == Cenario::Liberar ? liberar : pesquisar;
}

int largura(const Coluna& coluna) {
    // The width is read from the format after its '%': atoi of "12.3f" gives 12, so each title is
    // right-aligned over its values.
    return std::atoi(coluna.formato + 1);
}

void imprimirCabecalho(const Tarefa& tarefa) {
    std::printf("\n%s %s\n", tarefa.cenario == Cenario::Liberar ? "Liberação:" : "Pesquisa:",
                tarefa.arquivo.c_str());
    std::printf("%-9s", "execução");
    for (const Coluna& coluna : colunas(tarefa.cenario))
        std::printf(" %*s", largura(coluna), coluna.titulo);
    std::printf("\n");
}

void imprimirLinha(const char* rotulo, Cenario cenario,
                   const std::function<double(const Coluna&)>& valor) {
    // The label is the run number or "mediana", left-aligned in 9 columns.
    std::printf("%-9s", rotulo);
    for (const Coluna& coluna : colunas(cenario)) {
        std::printf(" ");
        std::printf(coluna.formato, valor(coluna));
    }
    std::printf("\n");
    // Flushed so each run's line shows as soon as it is measured.
    std::fflush(stdout);
}

void imprimirMediana(const Tarefa& tarefa, const std::vector<Execucao>& execucoes) {
    // The median is taken per column on its own, so the row can mix runs: pedidos/s is the median
    // of the per-run ratios, not a ratio of medians.
    imprimirLinha("mediana", tarefa.cenario, [&](const Coluna& coluna) {
        std::vector<double> valores;
        for (const Execucao& e : execucoes)
            valores.push_back(coluna.valor(e));
        return mediana(valores);
    });
}

// Runs one scenario the asked number of times; false when a run failed.
bool medir(const Tarefa& tarefa, const Opcoes& opcoes, int argc, char** argv) {
    imprimirCabecalho(tarefa);
    std::vector<Execucao> execucoes;
    // Direct mode makes one run whatever --repeticoes says.
    const int repeticoes = opcoes.direto ? 1 : opcoes.repeticoes;
    for (int i = 1; i <= repeticoes; ++i) {
        Execucao e = opcoes.direto ? medirDireto(tarefa, opcoes)
                                   : medirEmProcessoFilho(tarefa, opcoes, argc, argv);
        // The first failed run ends the scenario with no median row; main still goes on to the
        // next scenario.
        if (!e.figuras.sucesso) {
            std::printf("execução %d falhou: %s\n", i, e.figuras.erro);
            return false;
        }
        imprimirLinha(std::to_string(i).c_str(), tarefa.cenario,
                      [&](const Coluna& coluna) { return coluna.valor(e); });
        execucoes.push_back(std::move(e));
    }
    imprimirMediana(tarefa, execucoes);
    // Only the last run's detail is printed.
    if (opcoes.detalhar && tarefa.cenario == Cenario::Liberar)
        std::printf("\nComandos da última liberação, por tempo no SQLite:\n%s",
                    execucoes.back().detalhe.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const Opcoes opcoes = lerOpcoes(argc, argv);
    // Plans are printed first, each in a child of its own; their exit status is not looked at.
    for (const std::string& arquivo : opcoes.planos) {
        int estado = 0;
        aguardarFilho(iniciarFilho(argc, argv, [&] { imprimirPlanos(arquivo); }), estado);
    }
    // Without children (for valgrind) Qt runs here, once every child is done.
    std::optional<QCoreApplication> app;
    // Constructed in the driver only in direct mode; otherwise each child makes its own.
    if (opcoes.direto)
        app.emplace(argc, argv);
    bool tudoCerto = true;
    for (const Tarefa& tarefa : opcoes.tarefas)
        tudoCerto = medir(tarefa, opcoes, argc, argv) && tudoCerto;
    // 1 when any scenario failed; bad options already ended the process with 2.
    return tudoCerto ? 0 : 1;
}
