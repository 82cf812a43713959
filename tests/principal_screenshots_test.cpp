// Saves a picture of each page of the main window and of the item-log window, drawn over the
// demo database, into the folder named by LP_SCREENSHOTS_DIR (tools/screenshots/principal.sh
// runs it under a real X server). Without that variable there is nothing to do.
#include "app/Argumentos.h"
#include "app/Inicio.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "support/BancoDemo.h"
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "ui/Grade.h"
#include "ui/main/CampoData.h"
#include "ui/main/uFrmLogItens.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/messages/UMensagem.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void salvar(QWidget* janela, const QString& pasta, const char* arquivo) {
    QApplication::processEvents();
    const QString caminho = QDir(pasta).filePath(QString::fromLatin1(arquivo));
    EXPECT_TRUE(janela->grab().save(caminho)) << caminho.toStdString();
}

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

    const BancoDemo banco(200);
    TDmdBD dmd;
    VincularConexao(&dmd);
    DmdBD = &dmd;
    DefinirArgumentos({QStringLiteral("DEMO"), {}, banco.nomeBanco(), {}, QStringLiteral("1234")});
    MensagensTeste mensagens;
    {
        TFrmPrincipal janela;
        janela.definirInicio(ResolverInicio().dados);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        salvar(&janela, pasta, "principal-menu.png");

        janela._irParaExecuaoManual();
        janela.findChild<TCampoData*>(QStringLiteral("dtLiberaPedidoInicial"))
            ->definirData(QDate::currentDate().addDays(-7));
        clicar(&janela, "btnPesquisar");
        salvar(&janela, pasta, "principal-manual.png");

        // The preview, the question and the summary of a release of one sales
        // representative's orders (the automatic run below takes the rest).
        janela.findChild<QLineEdit*>(QStringLiteral("btnEdtCodRCA"))->setText(QStringLiteral("1"));
        {
            ModaisTeste modais([&](QWidget* dialogo) {
                dialogo->showNormal();
                dialogo->resize(942, 539);
                salvar(dialogo, pasta, "simulacao.png");
                dialogo->close();
            });
            clicar(&janela, "btnSimular");
        }
        mensagens.resposta = RespostaSim;
        mensagens.aoMostrar = [&](const MensagensTeste::Mensagem& mensagem) {
            salvar(FormMensagem, pasta,
                   mensagem.tipo == QLatin1String("Pergunta") ? "liberacao-confirmacao.png"
                                                              : "liberacao-resumo.png");
        };
        clicar(&janela, "btnLiberarPedidosManual");
        mensagens.aoMostrar = {};
        mensagens.resposta = 0;
        janela._irParaMenu();

        janela._irParaExecucaoAutomatica();
        janela.findChild<QSpinBox*>(QStringLiteral("spnQtdDias"))->setValue(7);
        clicar(&janela, "btnPlayAuto");
        DataProximaExecucao = QDateTime::currentDateTime();
        janela.telaExecucaoAutomatica()->timerTimer();
        salvar(&janela, pasta, "principal-automatico.png");
        clicar(&janela, "btnPararAuto");
        janela._irParaMenu();

        janela._irParaLog();
        clicar(&janela, "btnPesquisarLog");
        // Show a cut order's items.
        TQuery* log = DmdBD->qryConsultaLogCabecalho;
        for (int linha = 0; linha < log->quantidadeLinhas(); ++linha)
            if (TQuery::comoTexto(log->valor(linha, log->indiceColuna("CORTE"))) == "S") {
                janela.findChild<TGrade*>(QStringLiteral("cxGrid1"))->irParaLinha(linha);
                break;
            }
        salvar(&janela, pasta, "principal-log.png");
        QTimer::singleShot(300, &janela, [&] {
            TFrmLogItens* itens = janela.frmLogItens();
            ASSERT_NE(itens, nullptr);
            itens->showNormal();
            salvar(itens, pasta, "log-itens.png");
            itens->close();
        });
        clicar(&janela, "btnVerItensLog");
    }
    DmdBD = nullptr;
    DefinirArgumentos({});
}
