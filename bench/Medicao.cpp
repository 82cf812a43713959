/*
 * Measures one scenario in this process and fills the plain FigurasExecucao record. It opens the
 * program's connection and data module on a file, runs the caller's initial commands, searches
 * every pending order, and for Liberar releases them all. During the release a ContadorComandos
 * and a Cronometro measure statements and time. Any ErroBD becomes the record's error text.
 * imprimirPlanos reuses the same setup to print SQLite's plan for each query the data module
 * builds.
 */
#include "Medicao.h"

#include "ContadorComandos.h"
#include "TelaContadora.h"

#include "db/Conexao.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"

#include <QSqlDriver>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// The whole range: every pending approval, whatever its day.
const QDate primeiroDia(1900, 1, 1);
const QDate ultimoDia(9999, 12, 31);

// The automatic run's operator of the demo database.
const QString operadorAutomatico = QStringLiteral("AUTOMATICO");
constexpr double rotinaDemo = 1234;

// CPU time of every thread of the process, so work on other threads counts too.
double cpuSegundos() {
    timespec agora{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &agora);
    return double(agora.tv_sec) + double(agora.tv_nsec) / 1e9;
}

// Wall and CPU time of one phase.
class Cronometro {
public:
    // Starts at construction; each reading is the time since then, so later readings include the
    // earlier ones.
    Cronometro() : parede_(std::chrono::steady_clock::now()), cpu_(cpuSegundos()) {}
    double parede() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - parede_).count();
    }
    double cpu() const { return cpuSegundos() - cpu_; }

private:
    std::chrono::steady_clock::time_point parede_;
    double cpu_;
};

// Peak resident size of the process so far, in kilobytes on Linux. It never decreases, so the
// value read after the search also covers the opening of the database.
long picoMemoriaKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The shared connection and the data module bound to it, as the program sets them up.
class MotorAberto {
public:
    // Members are built in declaration order, so conexao exists before dmd takes its address. The
    // log counter is attached before any search or release emits lines.
    explicit MotorAberto(const std::string& arquivo) : dmd(&conexao), tela(dmd) {
        conexao.definirParametros(QStringLiteral("sqlite:") + QString::fromStdString(arquivo), {},
                                  {});
        conexao.conectar();
        dmd.VincularConexao();
    }
    MotorAberto(const MotorAberto&) = delete;
    MotorAberto& operator=(const MotorAberto&) = delete;

    sqlite3* handle() const { return conexao.handleSqlite(); }
    // The orders the last search found, for the release.
    TTabela pedidos;

    // sqlite3_exec may run several statements in one string. The message is copied before
    // sqlite3_free, and the throw reaches executarCenario's handler.
    void executar(const std::string& comando) const {
        char* erro = nullptr;
        if (sqlite3_exec(handle(), comando.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
            const QString mensagem = QString::fromUtf8(erro);
            sqlite3_free(erro);
            throw ErroBD(mensagem);
        }
    }

    TConexao conexao;
    TDmdBD dmd;
    TelaContadora tela;
};

// First column of the first row, read as a number.
double contar(TConexao& conexao, const QString& sql) {
    TQuery query(nullptr, &conexao);
    query.definirSQL(sql);
    query.abrir();
    return query.valor(0, 0).toDouble();
}

// At most 511 bytes are copied into the zero-filled array, so its last byte stays the terminator
// and longer messages are cut.
void copiarErro(FigurasExecucao& figuras, const QString& mensagem) {
    const QByteArray texto = mensagem.toUtf8();
    std::strncpy(figuras.erro, texto.constData(), sizeof figuras.erro - 1);
}

// One line per statement kind, slowest first. Example: 2000 runs taking 30,000,000 ns with 1000
// orders print 2000, 2.00, 30.0 ms and 15.0 µs each. Every kind has at least one run, so the
// per-run division has a nonzero divisor.
std::string detalharComandos(const ContadorComandos& contador, int pedidos) {
    std::string texto;
    char linha[256];
    std::snprintf(linha, sizeof linha, "%10s %9s %10s %8s  %s\n", "execuções", "por pedido",
                  "SQLite ms", "µs cada", "comando");
    texto += linha;
    for (const auto& c : contador.porTempo()) {
        std::snprintf(linha, sizeof linha, "%10lld %9.2f %10.1f %8.1f  ", (long long)c.execucoes,
                      double(c.execucoes) / std::max(pedidos, 1), double(c.nanossegundos) / 1e6,
                      double(c.nanossegundos) / 1e3 / double(c.execucoes));
        texto += linha + resumirComando(c.texto, 90) + "\n";
    }
    return texto;
}

// The timed span includes moving the result into motor.pedidos, so the memory peak read afterwards
// covers the held result.
void pesquisarTudo(MotorAberto& motor, FigurasExecucao& figuras) {
    const Cronometro cronometro;
    motor.pedidos = motor.dmd.pesquisar({primeiroDia, ultimoDia});
    figuras.pedidos = motor.pedidos.quantidadeLinhas();
    figuras.pesquisaSegundos = cronometro.parede();
    figuras.pesquisaCpuSegundos = cronometro.cpu();
    figuras.picoAposPesquisaKb = picoMemoriaKb();
}

// The operator is looked up before the counter and clock exist, so that query is neither counted
// nor timed. The counter outlives every figure read below.
void liberarTudo(MotorAberto& motor, FigurasExecucao& figuras, bool detalhar,
                 std::string& detalhe) {
    const TUsuario operador = TUsuario::PorLogin(motor.conexao, operadorAutomatico);
    ContadorComandos contador(motor.handle(), detalhar);
    const Cronometro cronometro;
    bool liberou = false;
    try {
        // The orders are moved into the release, leaving motor.pedidos empty afterwards.
        liberou =
            motor.dmd.liberar(std::move(motor.pedidos), {operador, rotinaDemo, true}).falharam == 0;
    } catch (const ErroBD&) {
        // The run's "ERRO: " line is the last one the screen kept.
    }
    figuras.liberacaoSegundos = cronometro.parede();
    figuras.liberacaoCpuSegundos = cronometro.cpu();
    // Counts are read before the pending check below, so that check's SELECT is not among them.
    figuras.comandos = contador.total();
    figuras.comandosNs = contador.nanossegundos();
    figuras.idas = contador.idas();
    figuras.linhasLog = motor.tela.linhasLog;
    // The detail is built even for a failed release.
    if (detalhar)
        detalhe = detalharComandos(contador, figuras.pedidos);
    if (!liberou)
        return copiarErro(figuras, motor.tela.ultimaLinha.isEmpty()
                                       ? QStringLiteral("a liberação não liberou todos os pedidos")
                                       : motor.tela.ultimaLinha);
    // A run that "succeeds" but leaves orders pending measured less work than it claims.
    const double pendentes = contar(
        motor.conexao,
        QStringLiteral(
            "SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE DTLIBERAWINTHOR IS NULL"));
    // Any order left pending turns a reported success into an error, with the count in the
    // message.
    if (pendentes != 0)
        return copiarErro(figuras, QStringLiteral("%1 aprovações continuam pendentes após a "
                                                  "liberação")
                                       .arg(pendentes));
    figuras.sucesso = true;
}

} // namespace

// Failures while opening, running the initial commands or searching leave sucesso false with the
// message in erro. With no pending order, neither scenario is measured.
FigurasExecucao executarCenario(Cenario cenario, const std::string& arquivo,
                                const std::vector<std::string>& comandosIniciais, bool detalhar,
                                std::string& detalhe) {
    FigurasExecucao figuras;
    try {
        MotorAberto motor(arquivo);
        for (const std::string& comando : comandosIniciais)
            motor.executar(comando);
        pesquisarTudo(motor, figuras);
        if (figuras.pedidos == 0)
            copiarErro(figuras, QStringLiteral("nenhum pedido pendente no banco"));
        else if (cenario == Cenario::Liberar)
            liberarTudo(motor, figuras, detalhar, detalhe);
        else
            figuras.sucesso = true;
    } catch (const ErroBD& erro) {
        copiarErro(figuras, erro.mensagem());
    }
    return figuras;
}

// --- Query plans -------------------------------------------------------------------------

namespace {

// SYSDATE is rewritten as the connection would rewrite it. A preparation failure prints SQLite's
// message and skips the plan.
void imprimirPlano(sqlite3* banco, const QString& nome, const QString& sql) {
    const QByteArray texto =
        ("EXPLAIN QUERY PLAN " + DialetoSqlite::reescreverSysdate(sql)).toUtf8();
    sqlite3_stmt* plano = nullptr;
    std::printf("\n%s\n", qPrintable(nome));
    if (sqlite3_prepare_v2(banco, texto.constData(), int(texto.size()), &plano, nullptr) !=
        SQLITE_OK) {
        std::printf("  (não preparou: %s)\n", sqlite3_errmsg(banco));
        return;
    }
    std::map<int, int> profundidade;
    while (sqlite3_step(plano) == SQLITE_ROW) {
        const int id = sqlite3_column_int(plano, 0);
        const int pai = sqlite3_column_int(plano, 1);
        // Rows arrive with their parent's id. A parent not yet seen, such as the root's 0, gives
        // depth 1, and each level indents two more spaces: a child of id 2 at depth 1 gets depth 2
        // and four spaces.
        profundidade[id] = profundidade.count(pai) ? profundidade[pai] + 1 : 1;
        std::printf("%*s%s\n", 2 * profundidade[id], "",
                    reinterpret_cast<const char*>(sqlite3_column_text(plano, 3)));
    }
    sqlite3_finalize(plano);
}

} // namespace

void imprimirPlanos(const std::string& arquivo) {
    MotorAberto motor(arquivo);
    // The two statements built on each call: build them once, over an empty range.
    motor.dmd.pesquisar({QDate(2000, 1, 2), QDate(2000, 1, 1)});
    motor.dmd.ConsultarLogPedidos(QDate(2000, 1, 2), QDate(2000, 1, 1), 0, 0, 0);
    // Only direct child queries with SQL are shown, each headed by its object name.
    for (const TQuery* query : motor.dmd.findChildren<TQuery*>(Qt::FindDirectChildrenOnly)) {
        if (!query->sql().isEmpty())
            imprimirPlano(motor.handle(), query->objectName(), query->sql());
    }
}
