// Saves a picture of each page of the main window and of the item-log window, drawn over the
// demo database, into the folder named by LP_SCREENSHOTS_DIR (tools/screenshots/principal.sh
// runs it under a real X server). Without that variable there is nothing to do.
#include "app/Inicio.h"
#include "db/Query.h"
#include "engine/ExecutorMotor.h"
#include "inicio/Argumentos.h"
#include "support/BancoDemo.h"
#include "support/BancoTeste.h"
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/main/CampoData.h"
#include "ui/main/Sessao.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/main/TelaLog.h"
#include "ui/main/uFrmLogItens.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/main/uFrmSimulacao.h"
#include "ui/messages/UMensagem.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Pending events are processed first so a resize, a row change or a newly shown dialog is painted
// before the grab. A failed save is only recorded as a non-fatal failure carrying the path, and
// the test goes on.
void salvar(QWidget* janela, const QString& pasta, const char* arquivo) {
    QApplication::processEvents();
    const QString caminho = QDir(pasta).filePath(QString::fromLatin1(arquivo));
    EXPECT_TRUE(janela->grab().save(caminho)) << caminho.toStdString();
}

// The engine answers on its thread: what a click asked for is done once it is idle again.
void aguardar(const TExecutorMotor& motor) {
    // Events keep being processed in rounds of at most 50 ms so the engine's results can reach the
    // window. The last pass delivers whatever was posted just as it went idle.
    while (motor.ocupado())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
}

// Because ASSERT_NE sits in a void helper, a missing button ends only this helper with a failure.
// The click is skipped and the caller carries on.
void clicar(QWidget* janela, const char* botao) {
    auto* alvo = janela->findChild<QPushButton*>(QString::fromLatin1(botao));
    ASSERT_NE(alvo, nullptr) << botao;
    QTest::mouseClick(alvo, Qt::LeftButton);
}

} // namespace

TEST(PrincipalTelas, SalvaUmaImagemDeCadaPaginaEDaJanelaDeItens) {
    const QString pasta = qEnvironmentVariable("LP_SCREENSHOTS_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "LP_SCREENSHOTS_DIR not set";
    ASSERT_TRUE(QDir().mkpath(pasta));

    // The window, session and engine live in the inner block below, so they are destroyed before
    // the database and the message stub they use.
    const BancoDemo banco(200);
    const TArgumentos argumentos(
        {QStringLiteral("DEMO"), {}, banco.nomeBanco(), {}, QStringLiteral("1234")});
    MensagensTeste mensagens;
    {
        TExecutorMotor motor(*BDWinthor);
        // The arguments are resolved into the user and routine that the session is built with.
        const TDadosInicio inicio = ResolverInicio(*BDWinthor, argumentos).dados;
        TSessao sessao(*BDWinthor, motor, inicio.usuario, inicio.codigoRotina, inicio.rotina);
        TFrmPrincipal janela(sessao);
        // This lambda shadows the helper for the rest of the block, so every click below also
        // waits for the engine to be idle. The qualified name reaches the helper itself.
        const auto clicar = [&](QWidget* alvo, const char* botao) {
            ::clicar(alvo, botao);
            aguardar(motor);
        };
        janela.show();
        // The window must be exposed before grabbing, or the picture may be blank.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        salvar(&janela, pasta, "principal-menu.png");

        janela._irParaExecuaoManual();
        janela.findChild<TCampoData*>(QStringLiteral("dtLiberaPedidoInicial"))
            ->definirData(QDate::currentDate().addDays(-7));
        clicar(&janela, "btnPesquisar");
        salvar(&janela, pasta, "principal-manual.png");
        // The same page with the window made larger: the grid takes the room.
        janela.resize(1260, 860);
        salvar(&janela, pasta, "principal-manual-ampliada.png");
        // The pages shot later are drawn at 973 by 483.
        janela.resize(973, 483);

        // The preview, the question and the summary of a release of one sales
        // representative's orders (the automatic run below takes the rest).
        janela.findChild<QLineEdit*>(QStringLiteral("btnEdtCodRCA"))->setText(QStringLiteral("1"));
        {
            // The callback gets the dialog opened by the click on btnSimular at the end of this
            // block. It must therefore exist before that click, and it ends with the block.
            ModaisTeste modais([&](QWidget* dialogo) {
                dialogo->showNormal();
                dialogo->resize(1160, 539);
                salvar(dialogo, pasta, "simulacao.png");
                // The explanation of the first cut line, over the preview.
                auto* simulacao = qobject_cast<TFrmSimulacao*>(dialogo);
                ASSERT_NE(simulacao, nullptr);
                TGrade* grade = simulacao->grdSimulacao();
                const auto* modelo = qobject_cast<const TModeloSimulacao*>(grade->modelo());
                ASSERT_NE(modelo, nullptr);
                // This picks the first row whose explanation lists earlier orders. If there is
                // none, the grid keeps its current row.
                for (int linha = 0; linha < modelo->rowCount(); ++linha)
                    if (const auto explicacao = modelo->explicacao(linha);
                        explicacao && !explicacao->anteriores.empty()) {
                        grade->irParaLinha(linha);
                        break;
                    }
                // The timer is armed before the explanation is asked for, so it fires while that
                // window is modal. It grabs and closes the window, which lets the call below
                // return.
                QTimer::singleShot(300, dialogo, [&] {
                    QWidget* explicacao = QApplication::activeModalWidget();
                    ASSERT_NE(explicacao, nullptr);
                    salvar(explicacao, pasta, "simulacao-explicacao.png");
                    explicacao->close();
                });
                simulacao->btnExplicarCorteClick();
                dialogo->close();
            });
            clicar(&janela, "btnSimular");
        }
        // Answering yes lets the release go through. Messages whose tipo is "Pergunta" go to the
        // confirmation file and every other message to the summary file, so a later message
        // overwrites an earlier one.
        mensagens.resposta = RespostaSim;
        mensagens.aoMostrar = [&](const MensagensTeste::Mensagem& mensagem) {
            salvar(TMsg::Mensagens().FormMensagem(), pasta,
                   mensagem.tipo == QLatin1String("Pergunta") ? "liberacao-confirmacao.png"
                                                              : "liberacao-resumo.png");
        };
        clicar(&janela, "btnLiberarPedidosManual");
        // The hook and the answer are reset so that later messages are neither saved nor answered.
        mensagens.aoMostrar = {};
        mensagens.resposta = 0;
        janela._irParaMenu();

        janela._irParaExecucaoAutomatica();
        janela.findChild<QSpinBox*>(QStringLiteral("spnQtdDias"))->setValue(7);
        clicar(&janela, "btnPlayAuto");
        // Making the next run due now and calling the timer handler directly starts one automatic
        // cycle without waiting for the real timer.
        sessao.DataProximaExecucao = QDateTime::currentDateTime();
        janela.telaExecucaoAutomatica()->timerTimer();
        aguardar(motor);
        salvar(&janela, pasta, "principal-automatico.png");
        clicar(&janela, "btnPararAuto");
        janela._irParaMenu();

        janela._irParaLog();
        clicar(&janela, "btnPesquisarLog");
        // Show the items of an order cut because earlier orders of its run took the stock.
        TQuery disputado(nullptr, BDWinthor);
        disputado.definirSQL("SELECT NUMPED, CODPROD FROM KZINTEGRACAOORVALOGCORTE WHERE "
                             "ORDEMANTERIOR = 1 ORDER BY NUMPED, CODPROD");
        disputado.abrir();
        disputado.primeiro();
        ASSERT_GT(disputado.quantidadeLinhas(), 0);
        const double pedidoDisputado = disputado.campoDouble("NUMPED");
        const double produtoDisputado = disputado.campoDouble("CODPROD");
        const TDataSource* log = janela.telaLog()->dsrConsultaLogCabecalho();
        // Header rows are compared as doubles. If the order is not listed, the grid keeps its
        // current row.
        for (int linha = 0; linha < log->quantidadeLinhas(); ++linha)
            if (TQuery::comoDouble(log->valor(linha, "NUMPED")) == pedidoDisputado) {
                janela.findChild<TGrade*>(QStringLiteral("cxGrid1"))->irParaLinha(linha);
                break;
            }
        salvar(&janela, pasta, "principal-log.png");
        // The timer is armed before btnVerItensLog is clicked, so it runs while that click is
        // still being handled. It reaches the items window through the main window.
        QTimer::singleShot(300, &janela, [&] {
            TFrmLogItens* itens = janela.frmLogItens();
            ASSERT_NE(itens, nullptr);
            itens->showNormal();
            salvar(itens, pasta, "log-itens.png");
            // A cut item, its explanation under the grid, then in its own window.
            const QAbstractItemModel* modelo = itens->grdLog()->visao()->model();
            for (int linha = 0; linha < modelo->rowCount(); ++linha)
                if (modelo->index(linha, 1).data(Qt::EditRole).toDouble() == produtoDisputado) {
                    itens->grdLog()->irParaLinha(linha);
                    break;
                }
            salvar(itens, pasta, "log-itens-explicacao.png");
            // This uses the same nested-timer pattern: the explanation window is grabbed and
            // closed from inside btnExplicacaoCorteClick.
            QTimer::singleShot(300, itens, [&] {
                QWidget* explicacao = QApplication::activeModalWidget();
                ASSERT_NE(explicacao, nullptr);
                salvar(explicacao, pasta, "explicacao-corte.png");
                explicacao->close();
            });
            itens->btnExplicacaoCorteClick();
            itens->close();
        });
        clicar(&janela, "btnVerItensLog");

        // The history window is grabbed and closed by this timer while the click on
        // btnHistoricoExecucoes waits for it.
        QTimer::singleShot(300, &janela, [&] {
            QWidget* historico = QApplication::activeModalWidget();
            ASSERT_NE(historico, nullptr);
            salvar(historico, pasta, "historico-execucoes.png");
            historico->close();
        });
        clicar(&janela, "btnHistoricoExecucoes");
    }
}
