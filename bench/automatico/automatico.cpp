// The automatic run against the manual one, both through the main window, on copies of one
// demo database: the automatic screen's run (search and release of everything pending, its
// lines in the on-screen log) and the operator's manual run, "Pesquisar" then "Liberar
// pedidos" (confirmation answered, release, summary dialog answered, search again). Prints
// the median wall time of each and their ratio.
//
//     liberapedidos-bench-automatico DEMO.db [REPETICOES]
//
// Runs with the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "../Mediana.h"
#include "db/Conexao.h"
#include "engine/ExecutorMotor.h"
#include "ui/Aplicacao.h"
#include "ui/main/CampoData.h"
#include "ui/main/Sessao.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/main/TelaExecucaoManual.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/messages/UFrmMsg.h"
#include "ui/messages/UMensagem.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QDate hoje(2026, 3, 10); // the demo's "today" (scripts/bench writes it so)

// One measured run on a fresh copy of the demo file, with its own connection and window.
template <class Medir> double medir(const QString& demo, Medir medirNaJanela) {
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("demo.db"));
    if (!QFile::copy(demo, copia))
        throw std::runtime_error("não foi possível copiar " + demo.toStdString());
    TConexao conexao;
    conexao.definirParametros(QStringLiteral("sqlite:") + copia, {}, {});
    conexao.conectar();
    QDateTime agora(hoje, QTime(12, 0));
    double ms = 0;
    {
        TExecutorMotor motor(conexao);
        TSessao sessao(conexao, motor, TUsuario::PorLogin(conexao, QStringLiteral("DEMO")), 1234,
                       QStringLiteral("1234"));
        TFrmPrincipal janela(sessao, nullptr, [&] { return agora; });
        janela.show();
        ms = medirNaJanela(janela, agora, motor);
    }
    return ms;
}

// The window asked; the engine answers on its thread: the run is over when it is idle again.
void aguardar(TExecutorMotor& motor) {
    while (motor.ocupado())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double automatica(TFrmPrincipal& janela, QDateTime& agora, TExecutorMotor& motor) {
    janela._irParaExecucaoAutomatica();
    janela.findChild<QSpinBox*>(QStringLiteral("spnQtdDias"))->setValue(365);
    janela.findChild<QSpinBox*>(QStringLiteral("spnQtdLinhas"))->setValue(1000000);
    janela.telaExecucaoAutomatica()->btnPlayAutoClick();
    agora = janela.sessao().DataProximaExecucao;
    QElapsedTimer relogio;
    relogio.start();
    janela.telaExecucaoAutomatica()->timerTimer();
    aguardar(motor);
    return double(relogio.nsecsElapsed()) / 1e6;
}

double manual(TFrmPrincipal& janela, QDateTime&, TExecutorMotor& motor) {
    janela._irParaExecuaoManual();
    janela.findChild<TCampoData*>(QStringLiteral("dtLiberaPedidoInicial"))
        ->definirData(hoje.addDays(-365));
    QElapsedTimer relogio;
    relogio.start();
    janela.telaExecucaoManual()->_PesquisarManual();
    aguardar(motor);
    janela.telaExecucaoManual()->btnLiberarPedidosManualClick();
    aguardar(motor);
    return double(relogio.nsecsElapsed()) / 1e6;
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
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // Every dialog of the manual run answered at once: "SIM" to the question, "OK" elsewhere.
    TMsg::Mensagens().respostaAutomatica = [](QDialog* janela) {
        if (auto* form = qobject_cast<TFrmMsg*>(janela))
            if (QPushButton* botao = form->botao(RespostaSim))
                botao->click();
    };

    std::vector<double> tempos[2];
    for (int i = 0; i < repeticoes; ++i) {
        tempos[0].push_back(medir(demo, manual));
        tempos[1].push_back(medir(demo, automatica));
    }
    const double tempoManual = mediana(tempos[0]);
    const double tempoAutomatico = mediana(tempos[1]);
    std::printf("manual (Pesquisar, Liberar): %9.1f ms\n", tempoManual);
    std::printf("automática (uma execução):   %9.1f ms\n", tempoAutomatico);
    std::printf("automática / manual:         %9.2f\n", tempoAutomatico / tempoManual);
    return 0;
}
