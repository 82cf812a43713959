// The release of a demo database on PostgreSQL: statements and time per order, over whatever
// connection text it is given (a Unix socket or TCP). Each repetition releases a fresh copy of
// the template database it is pointed at; statements are counted by the server
// (pg_stat_statements, which the cluster must preload).
//
// With --atraso-ms N (CONNINFO on TCP, "host=127.0.0.1 port=P ..."), the program's connection
// goes through a relay that adds N ms to each round trip and counts them (ProxyLatencia). With
// --odbc the program reaches the server through ODBC and PostgreSQL's ODBC driver, the way
// Windows does. Where the server runs on this machine (Linux), the CPU its process spent on the
// release is printed too. With --detalhar it also prints, for the median run, each statement the
// server ran with its runs and its execution time per order, the costliest first.
//
//   liberapedidos-bench-pg CONNINFO MODELO [REPETICOES] [--atraso-ms N] [--odbc] [--detalhar]

#include "../ProxyLatencia.h"
#include "../TelaContadora.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One statement as pg_stat_statements counts it.
struct Comando {
    double execucoes = 0;
    double servidorMs = 0;
    QString texto;
};

struct Figuras {
    int pedidos = 0;
    double segundos = 0;
    double comandos = 0;
    double servidorMs = 0;  // the server's execution time of those statements
    double processoMs = -1; // the CPU of the server's process serving the run (-1: not known)
    long long idas = 0;
    double atrasoMs = 0; // what the relay really added to each round trip
    std::vector<Comando> comandosPorTempo;
};

const QRegularExpression porta(QStringLiteral("\\bport=(\\d+)"));

double numero(TConexao& conexao, const QString& sql) {
    TQuery query(nullptr, &conexao);
    query.definirSQL(sql);
    query.abrir();
    return query.campoDouble(query.colunas().value(0));
}

// The statements of the run, the costliest first, each on one line.
std::vector<Comando> comandosPorTempo(TConexao& conexao, const QString& estatisticas) {
    TQuery query(nullptr, &conexao);
    query.definirSQL(QStringLiteral("SELECT calls, total_exec_time, "
                                    "regexp_replace(query, '\\s+', ' ', 'g') ") +
                     estatisticas + QStringLiteral(" ORDER BY total_exec_time DESC"));
    query.abrir();
    std::vector<Comando> comandos;
    for (int linha = 0; linha < query.quantidadeLinhas(); ++linha)
        comandos.push_back({TQuery::comoDouble(query.valor(linha, 0)),
                            TQuery::comoDouble(query.valor(linha, 1)),
                            TQuery::comoTexto(query.valor(linha, 2))});
    return comandos;
}

// The CPU time of a process of this machine in ms, from Linux's scheduler statistics (its first
// field, in ns); -1 where they cannot be read (a server elsewhere, another system). The server's
// process also parses, binds, plans and starts each statement, which pg_stat_statements does not
// count as execution.
double cpuDoProcessoMs(qint64 pid) {
    QFile arquivo(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!arquivo.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double ns = arquivo.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? ns / 1e6 : -1;
}

void executar(TConexao& conexao, const QString& sql) {
    TQuery query(nullptr, &conexao);
    query.definirSQL(sql);
    query.abrir();
}

// A statement on the cluster's own database, which the program's layer does not open.
void administrar(const QString& servidor, const QString& sql) {
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "admin");
        admin.setConnectOptions(servidor +
                                QStringLiteral(" dbname=postgres "
                                               "options='-c client_min_messages=warning'"));
        if (!admin.open())
            throw ErroBD(admin.lastError().text());
        QSqlQuery query(admin);
        if (!query.exec(sql))
            throw ErroBD(query.lastError().text());
    }
    QSqlDatabase::removeDatabase("admin");
}

// libpq's "host=H port=P user=U" as ODBC's connection text for database `banco`.
QString textoOdbc(const QString& conninfo, const QString& banco) {
    static const QHash<QString, QString> chaves{
        {"host", "Servername"}, {"port", "Port"}, {"user", "UID"}, {"password", "PWD"}};
    QStringList pares{QStringLiteral("Driver={PostgreSQL Unicode}"),
                      QStringLiteral("Database=") + banco};
    for (const QString& par : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString chave = par.section(QLatin1Char('='), 0, 0);
        if (chaves.contains(chave))
            pares << chaves[chave] + QLatin1Char('=') + par.section(QLatin1Char('='), 1);
    }
    return QStringLiteral("odbc:") + pares.join(QLatin1Char(';'));
}

Figuras medir(const QString& servidor, const QString& modelo, int repeticao, ProxyLatencia* proxy,
              bool odbc, bool detalhar) {
    const QString copia = QStringLiteral("lp_bench_%1").arg(repeticao);
    administrar(servidor, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copia));
    administrar(servidor, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, modelo));
    Figuras figuras;
    {
        QString programa = servidor;
        if (proxy)
            programa.replace(porta, QStringLiteral("port=%1").arg(proxy->porta()));
        TConexao conexao;
        conexao.definirParametros(odbc ? textoOdbc(programa, copia)
                                       : QStringLiteral("pgsql:%1 dbname=%2").arg(programa, copia),
                                  {}, {});
        conexao.conectar();
        TDmdBD dmd(&conexao);
        TelaContadora tela(dmd);
        const QDate hoje = QDate::currentDate();
        const TTabela pedidos = dmd.pesquisar({hoje.addYears(-1), hoje.addYears(1)});
        figuras.pedidos = pedidos.quantidadeLinhas();
        const TUsuario operador = TUsuario::PorLogin(conexao, QStringLiteral("DEMO"));
        const auto processo = qint64(numero(conexao, QStringLiteral("SELECT pg_backend_pid()")));
        executar(conexao, QStringLiteral("SELECT pg_stat_statements_reset()"));
        const double processoAntes = cpuDoProcessoMs(processo);
        if (proxy)
            proxy->zerar();
        QElapsedTimer relogio;
        relogio.start();
        if (dmd.liberar(pedidos, {operador, 1234, true}).falharam > 0)
            throw ErroBD(tela.ultimaLinha);
        figuras.segundos = relogio.nsecsElapsed() / 1e9;
        const double processoDepois = cpuDoProcessoMs(processo);
        if (processoAntes >= 0 && processoDepois >= 0)
            figuras.processoMs = processoDepois - processoAntes;
        figuras.idas = proxy ? proxy->idas() : 0;
        figuras.atrasoMs = proxy ? proxy->atrasoMedioMs() : 0;
        const QString estatisticas =
            QStringLiteral("FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
                           "WHERE d.datname = current_database() AND s.query NOT LIKE "
                           "'%pg_stat_statements%'");
        figuras.comandos = numero(conexao, QStringLiteral("SELECT SUM(calls) ") + estatisticas);
        figuras.servidorMs =
            numero(conexao, QStringLiteral("SELECT SUM(total_exec_time) ") + estatisticas);
        if (detalhar)
            figuras.comandosPorTempo = comandosPorTempo(conexao, estatisticas);
    }
    administrar(servidor, QStringLiteral("DROP DATABASE %1").arg(copia));
    return figuras;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    const bool odbc = argumentos.removeAll(QStringLiteral("--odbc")) > 0;
    const bool detalhar = argumentos.removeAll(QStringLiteral("--detalhar")) > 0;
    const qsizetype opcao = argumentos.indexOf(QStringLiteral("--atraso-ms"));
    const QRegularExpressionMatch portaServidor = porta.match(argumentos.value(1));
    if (argumentos.size() < 3 ||
        (opcao > 0 && (opcao + 1 >= argumentos.size() || !portaServidor.hasMatch()))) {
        std::fprintf(stderr, "uso: liberapedidos-bench-pg CONNINFO MODELO [REPETICOES] "
                             "[--atraso-ms N] [--odbc] [--detalhar]\n");
        return 2;
    }
    const int repeticoes =
        argumentos.size() > 3 && opcao != 3 ? std::max(1, argumentos[3].toInt()) : 3;
    try {
        std::unique_ptr<ProxyLatencia> proxy;
        if (opcao > 0)
            proxy = std::make_unique<ProxyLatencia>(
                quint16(portaServidor.captured(1).toUInt()),
                std::chrono::milliseconds(argumentos[opcao + 1].toInt()));
        std::vector<Figuras> medidas;
        for (int i = 0; i < repeticoes; ++i)
            medidas.push_back(medir(argumentos[1], argumentos[2], i, proxy.get(), odbc, detalhar));
        std::sort(medidas.begin(), medidas.end(),
                  [](const Figuras& a, const Figuras& b) { return a.segundos < b.segundos; });
        const Figuras& mediana = medidas[medidas.size() / 2];
        const int pedidos = std::max(1, mediana.pedidos);
        std::printf("%d pedidos: %.3f s (mediana de %d), %.2f ms/pedido, %.1f comandos/pedido "
                    "(%.2f ms/pedido executando no servidor)",
                    mediana.pedidos, mediana.segundos, repeticoes,
                    1000 * mediana.segundos / pedidos, mediana.comandos / pedidos,
                    mediana.servidorMs / pedidos);
        if (mediana.processoMs >= 0)
            std::printf(", %.2f ms/pedido de CPU do processo do servidor",
                        mediana.processoMs / pedidos);
        if (proxy)
            std::printf(", %.2f idas/pedido (%.2f ms de atraso real por ida)",
                        double(mediana.idas) / pedidos, mediana.atrasoMs);
        std::printf("\n");
        for (const Comando& comando : mediana.comandosPorTempo)
            std::printf("  %6.2f por pedido, %7.1f us por pedido: %.100s\n",
                        comando.execucoes / pedidos, 1000 * comando.servidorMs / pedidos,
                        qPrintable(comando.texto));
    } catch (const ErroBD& erro) {
        std::fprintf(stderr, "liberapedidos-bench-pg: %s\n", qPrintable(erro.mensagem()));
        return 1;
    }
    return 0;
}
