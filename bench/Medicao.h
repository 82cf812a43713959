#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What is measured, on a demo database.
enum class Cenario {
    Liberar,  // search every pending order, then release them all (timed: the release)
    Pesquisar // search every pending order (timed: the search, rows fetched into the result)
};

// The figures of one run, as the measured process sends them to the driver: plain data.
struct FigurasExecucao {
    bool sucesso = false;
    char erro[512] = {};
    int pedidos = 0; // rows of the search result
    double pesquisaSegundos = 0;
    double pesquisaCpuSegundos = 0;
    double liberacaoSegundos = 0;
    double liberacaoCpuSegundos = 0;
    std::int64_t comandos = 0;   // statements SQLite ran during the release
    std::int64_t comandosNs = 0; // SQLite's time for them
    std::int64_t idas = 0;       // the round trips a server with array binding would see
    std::int64_t linhasLog = 0;  // execution-log lines of the release
    long picoAposPesquisaKb = 0; // peak resident memory once the search result is held
};

// Runs one scenario in this process on `arquivo` (which a release changes: give it a copy).
// `comandosIniciais` run on the connection once it is open (settings to try, e.g. a PRAGMA).
// With `detalhar`, `detalhe` receives, for a release, the statements by total time, one a line.
FigurasExecucao executarCenario(Cenario cenario, const std::string& arquivo,
                                const std::vector<std::string>& comandosIniciais, bool detalhar,
                                std::string& detalhe);

// Prints the query plan of every statement of the engine on `arquivo`, as SQLite would run it
// through the program's connection (Oracle functions registered, SYSDATE rewritten).
void imprimirPlanos(const std::string& arquivo);
