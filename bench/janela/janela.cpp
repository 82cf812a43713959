// How long the main window stays deaf while the engine releases at its full speed: the
// operator's manual run ("Pesquisar", then "Liberar pedidos", confirmation answered) on a copy
// of a demo database, with a timer on the window's thread that should fire every 10 ms. Its
// lateness is what a repaint, a click or the window manager's ping waits. A second run is
// stopped by "Interromper" two seconds after the click: the click is queued to the window from
// another thread, as the window system's input waits its turn behind whatever the window has to
// handle, and the run counts how long the window took to see it and the orders the engine still
// finished after the click and after the window saw it.
//
//     liberapedidos-bench-janela DEMO.db [REPETICOES]
//     liberapedidos-bench-janela "pgsql:host=... port=... user=postgres dbname=MODELO" [REPETICOES]
//
// On PostgreSQL each run works on a database made from MODELO (a template holding the demo) with
// psql.
// Runs with the offscreen platform unless QT_QPA_PLATFORM says otherwise (under xvfb-run with
// QT_QPA_PLATFORM=xcb every repaint is really drawn).
#include "../Mediana.h"
#include "db/Conexao.h"
#include "engine/ExecutorMotor.h"
#include "ui/Aplicacao.h"
#include "ui/main/CampoData.h"
#include "ui/main/Sessao.h"
#include "ui/main/TelaExecucaoManual.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/messages/UFrmMsg.h"
#include "ui/messages/UMensagem.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QDate hoje(2026, 3, 10); // the demo's "today" (scripts/bench writes it so)
constexpr int periodoSonda = 10;
constexpr int interromperAposMs = 2000;

// What one run measured, in milliseconds unless said otherwise.
struct Figuras {
    double maiorAtraso = 0;        // the probe's longest lateness
    double momentoMaiorAtraso = 0; // when it ended, from the click
    int atrasosAcima200 = 0;       // probe ticks more than 200 ms late
    double motorTerminou = 0;      // the engine's last order, from the click
    double dialogoFinal = 0;       // the run's closing dialog on screen, from the click
    double cliqueVisto = -1;       // "Interromper" handled by the window, from its click
    long pedidosAposClique = -1;   // orders the engine finished after "Interromper" was clicked
    long pedidosAposVisto = -1;    // ... and after the window saw it
};

// A timer on the window's thread: how late each of its ticks comes.
class Sonda {
public:
    Sonda() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(periodoSonda);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double agora = double(relogio_.nsecsElapsed()) / 1e6;
            const double atraso = agora - ultimo_ - periodoSonda;
            if (atraso > figuras_.maiorAtraso) {
                figuras_.maiorAtraso = atraso;
                figuras_.momentoMaiorAtraso = agora;
            }
            if (atraso > 200)
                ++figuras_.atrasosAcima200;
            ultimo_ = agora;
        });
    }
    void iniciar() {
        relogio_.start();
        ultimo_ = 0;
        timer_.start();
    }
    void parar() { timer_.stop(); }
    double agora() const { return double(relogio_.nsecsElapsed()) / 1e6; }
    Figuras& figuras() { return figuras_; }

private:
    QTimer timer_;
    QElapsedTimer relogio_;
    double ultimo_ = 0;
    Figuras figuras_;
};

void aguardar(TExecutorMotor& motor) {
    while (motor.ocupado())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A fresh copy of the demo: of the file, in `pasta`; on PostgreSQL ("pgsql:CONNINFO" naming
// the demo's database, a template), a database "lp_janela" made from it with psql. Returns the
// copy's database argument.
QString copiarDemo(const QString& demo, const QTemporaryDir& pasta) {
    const QString prefixoPg = QStringLiteral("pgsql:");
    if (!demo.startsWith(prefixoPg)) {
        const QString copia = pasta.filePath(QStringLiteral("demo.db"));
        if (!QFile::copy(demo, copia))
            throw std::runtime_error("não foi possível copiar " + demo.toStdString());
        return QStringLiteral("sqlite:") + copia;
    }
    static const QRegularExpression nomeBanco(QStringLiteral("dbname=(\\S+)"));
    const QString conninfo = demo.mid(prefixoPg.size());
    const QString modelo = nomeBanco.match(conninfo).captured(1);
    QString servidor = conninfo;
    servidor.replace(nomeBanco, QStringLiteral("dbname=postgres"));
    for (const QString& comando : {QStringLiteral("DROP DATABASE IF EXISTS lp_janela"),
                                   QStringLiteral("CREATE DATABASE lp_janela TEMPLATE ") + modelo})
        if (QProcess::execute(QStringLiteral("psql"),
                              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"),
                               servidor, QStringLiteral("-c"), comando}) != 0)
            throw std::runtime_error("psql falhou: " + comando.toStdString());
    QString copia = conninfo;
    copia.replace(nomeBanco, QStringLiteral("dbname=lp_janela"));
    return prefixoPg + copia;
}

// One run on a fresh copy of the demo, with its own connection, engine and window.
Figuras medir(const QString& demo, bool interromper) {
    QTemporaryDir pasta;
    const QString banco = copiarDemo(demo, pasta);
    TConexao conexao;
    conexao.definirParametros(banco, {}, {});
    conexao.conectar();
    Figuras figuras;
    {
        TExecutorMotor motor(conexao);
        TSessao sessao(conexao, motor, TUsuario::PorLogin(conexao, QStringLiteral("DEMO")), 1234,
                       QStringLiteral("1234"));
        TFrmPrincipal janela(sessao, nullptr, [] { return QDateTime(hoje, QTime(12, 0)); });
        janela.show();
        janela._irParaExecuaoManual();
        TTelaExecucaoManual& tela = *janela.telaExecucaoManual();
        janela.findChild<TCampoData*>(QStringLiteral("dtLiberaPedidoInicial"))
            ->definirData(hoje.addDays(-365));
        tela._PesquisarManual();
        aguardar(motor);
        // The list on screen, as the operator sees it before he clicks.
        QElapsedTimer olhar;
        olhar.start();
        while (olhar.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        Sonda sonda;
        // Counted on the engine's thread, as each order is done.
        std::atomic<long> feitos{0};
        std::atomic<qint64> ultimoFeito{0};
        QObject::connect(
            &motor.motor(), &TDmdBD::progressoAvancado, &motor.motor(),
            [&] {
                ++feitos;
                ultimoFeito = qint64(sonda.agora() * 1000);
            },
            Qt::DirectConnection);
        // The operator's click, two seconds in, waits its turn in the window's queue.
        std::atomic<long> feitosNoClique{-1};
        std::atomic<qint64> momentoClique{0};
        long feitosAoVer = -1;
        std::thread operador;
        if (interromper)
            operador = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(interromperAposMs));
                momentoClique = qint64(sonda.agora() * 1000);
                feitosNoClique = feitos.load();
                QMetaObject::invokeMethod(
                    &tela,
                    [&] {
                        figuras.cliqueVisto = sonda.agora() - double(momentoClique) / 1000;
                        feitosAoVer = feitos;
                        tela.btnInterromperClick();
                    },
                    Qt::QueuedConnection);
            });
        TMsg::Mensagens().respostaAutomatica = [&](QDialog* dialogo) {
            auto* form = qobject_cast<TFrmMsg*>(dialogo);
            if (QPushButton* sim = form ? form->botao(RespostaSim) : nullptr)
                sim->click();
            else if (figuras.dialogoFinal == 0)
                figuras.dialogoFinal = sonda.agora();
        };
        sonda.iniciar();
        tela.btnLiberarPedidosManualClick();
        aguardar(motor);
        sonda.parar();
        if (operador.joinable()) {
            operador.join();
            QCoreApplication::processEvents(); // a click that came after the run
        }
        TMsg::Mensagens().respostaAutomatica = {};
        const Figuras medidas = sonda.figuras();
        figuras.maiorAtraso = medidas.maiorAtraso;
        figuras.momentoMaiorAtraso = medidas.momentoMaiorAtraso;
        figuras.atrasosAcima200 = medidas.atrasosAcima200;
        figuras.motorTerminou = double(ultimoFeito) / 1000;
        if (feitosNoClique >= 0)
            figuras.pedidosAposClique = feitos - feitosNoClique;
        if (feitosAoVer >= 0)
            figuras.pedidosAposVisto = feitos - feitosAoVer;
    }
    return figuras;
}

void imprimir(const char* titulo, const std::vector<Figuras>& execucoes) {
    std::printf("%s\n", titulo);
    std::vector<double> atrasos;
    for (const Figuras& f : execucoes) {
        std::printf("  maior atraso %8.1f ms (aos %8.1f ms) | >200 ms: %4d | motor terminou "
                    "%8.1f ms | diálogo final %8.1f ms",
                    f.maiorAtraso, f.momentoMaiorAtraso, f.atrasosAcima200, f.motorTerminou,
                    f.dialogoFinal);
        if (f.pedidosAposClique >= 0)
            std::printf("\n    clique visto após %.1f ms | pedidos após o clique: %ld, após "
                        "vê-lo: %ld",
                        f.cliqueVisto, f.pedidosAposClique, f.pedidosAposVisto);
        std::printf("\n");
        atrasos.push_back(f.maiorAtraso);
    }
    const auto [menor, maior] = std::minmax_element(atrasos.begin(), atrasos.end());
    std::printf("  mediana do maior atraso: %.1f ms (de %.1f a %.1f)\n", mediana(atrasos), *menor,
                *maior);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Uso: %s DEMO.db [REPETICOES]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacao app(argc, argv);
    const QString demo = QString::fromLocal8Bit(argv[1]);
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<Figuras> completas;
    std::vector<Figuras> interrompidas;
    for (int i = 0; i < repeticoes; ++i) {
        completas.push_back(medir(demo, false));
        interrompidas.push_back(medir(demo, true));
    }
    imprimir("liberação completa", completas);
    imprimir("interrompida 2 s após o clique", interrompidas);
    return 0;
}
