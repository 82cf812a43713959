// The automatic screen: arming, the schedule on the injected clock, the runs and their log.
#include "engine/uDmdBD.h"
#include "support/MensagensTeste.h"
#include "support/PrincipalTeste.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/messages/UFrmMsg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDateTime meioDia(QDate(2026, 3, 10), QTime(12, 0));

// Three blocked orders approved today, all with stock.
QString tresPedidos() {
    QString script = Fixtura::cadastros();
    for (int numero = 201; numero <= 203; ++numero)
        script += Fixtura::pedido(numero) + Fixtura::item(numero, numero - 200, 5, 10);
    for (int produto = 1; produto <= 3; ++produto)
        script += Fixtura::estoque(produto, 100);
    return script + Fixtura::totaisCabecalho();
}

QPlainTextEdit* memo(const PrincipalTeste& t) {
    return t.achar<QPlainTextEdit>(QStringLiteral("memoLog"));
}

TTelaExecucaoAutomatica* pagina(const PrincipalTeste& t) {
    return t.achar<TTelaExecucaoAutomatica>(QStringLiteral("tabExecucaoAutomatica"));
}

QSpinBox* spin(const PrincipalTeste& t, const char* nome) {
    return t.achar<QSpinBox>(QString::fromLatin1(nome));
}

// Empties a spin edit's text as the operator can while typing.
void esvaziar(QSpinBox* campo) {
    campo->findChild<QLineEdit*>()->setText(QString());
}

void iniciar(const PrincipalTeste& t) {
    t.janela->_irParaExecucaoAutomatica();
    t.clicar(QStringLiteral("btnPlayAuto"));
    ASSERT_TRUE(t.sessao->ExecucaoAutomaticaAtiva);
}

// Moves the clock to the due time and lets the timer tick once.
void executarQuandoDevido(PrincipalTeste& t) {
    t.agora = t.sessao->DataProximaExecucao;
    t.tique();
}

// Calls `acao` each time lines reach the memo: the first batch in the middle of a run.
void aCadaLinha(const PrincipalTeste& t, std::function<void()> acao) {
    QObject::connect(memo(t), &QPlainTextEdit::textChanged, memo(t), std::move(acao));
}

// The enabled state of the screen's controls, as the state table names them.
QString estado(const PrincipalTeste& t) {
    QStringList habilitados;
    for (const char* nome : {"btnEdtUsuarioAuto", "spnQtdDias", "spnIntervaloMinutos",
                             "spnQtdLinhas", "btnPlayAuto", "btnPararAuto", "btnVoltarMenu2"})
        if (t.achar(QString::fromLatin1(nome))->isEnabled())
            habilitados << QString::fromLatin1(nome);
    return habilitados.join(QLatin1Char(' '));
}

const QString parado = QStringLiteral(
    "btnEdtUsuarioAuto spnQtdDias spnIntervaloMinutos spnQtdLinhas btnPlayAuto btnVoltarMenu2");
const QString armado = QStringLiteral("btnPararAuto");

const QStringList nadaPendente = {"Iniciando processamento automático", "0 registros encontrados",
                                  "Finalizando processamento automático"};

} // namespace

// Tab goes round every control of the page and back to "Voltar": the log does not keep it.
TEST(PrincipalAutomatico, TabPercorreAPaginaEVoltaAoVoltar) {
    PrincipalTeste t(Fixtura::cadastros()); // the operator's code is checked on the way
    MensagensTeste mensagens;
    t.janela->_irParaExecucaoAutomatica();
    QWidget* voltar = t.achar(QStringLiteral("btnVoltarMenu2"));
    voltar->setFocus(Qt::TabFocusReason);
    QStringList visitados;
    for (int i = 0; i < 12 && (visitados.isEmpty() || QApplication::focusWidget() != voltar); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visitados << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(QApplication::focusWidget(), voltar) << visitados.join(' ').toStdString();
    EXPECT_TRUE(visitados.contains("memoLog"));
    EXPECT_TRUE(visitados.contains("btnPlayAuto"));
}

TEST(PrincipalAutomatico, TimerDaJanelaBateACadaDezSegundos) {
    PrincipalTeste t(Fixtura::cadastros());
    QTimer* timer = t.janela->findChild<QTimer*>(QStringLiteral("timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 10000);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(estado(t), parado);
}

TEST(PrincipalAutomatico, IniciarRecusaOperadorVazioOuQueNaoEFuncionario) {
    PrincipalTeste t(Fixtura::cadastros());
    t.janela->_irParaExecucaoAutomatica();
    const struct {
        const char* codigo;
        const char* aviso;
    } casos[] = {
        {"", "Informe o usuário"},
        {"999", "Usuário não encontrado"},
        // The default of a login that matched nobody: releases under registration 0 refused.
        {"0", "Usuário não encontrado"},
    };
    for (const auto& caso : casos) {
        t.campo(QStringLiteral("btnEdtUsuarioAuto"))->setText(QString::fromLatin1(caso.codigo));
        MensagensTeste mensagens;
        t.clicar(QStringLiteral("btnPlayAuto"));
        ASSERT_EQ(mensagens.mostradas.size(), 1) << caso.codigo;
        EXPECT_EQ(mensagens.mostradas[0].texto, caso.aviso);
        EXPECT_EQ(mensagens.mostradas[0].titulo, "Atenção");
        EXPECT_EQ(t.janela->focusWidget(), t.campo(QStringLiteral("btnEdtUsuarioAuto")));
        EXPECT_FALSE(t.sessao->ExecucaoAutomaticaAtiva);
        EXPECT_EQ(t.campo(QStringLiteral("edtProximaExecucao"))->text(), "");
        EXPECT_EQ(estado(t), parado);
    }
}

TEST(PrincipalAutomatico, PrimeiraExecucaoUmIntervaloDepoisEAProximaContaDoFim) {
    PrincipalTeste t(Fixtura::cadastros());
    spin(t, "spnIntervaloMinutos")->setValue(2);
    iniciar(t);
    EXPECT_EQ(t.sessao->DataProximaExecucao, meioDia.addSecs(120));
    EXPECT_EQ(t.campo(QStringLiteral("edtProximaExecucao"))->text(), "10/03/2026 12:02:00");
    EXPECT_EQ(t.sessao->UsuarioAutomatico.Matricula(), 7);
    EXPECT_EQ(estado(t), armado);

    t.agora = meioDia.addSecs(119);
    t.tique();
    EXPECT_TRUE(t.linhasLog().isEmpty()) << "nothing runs before the due time";

    // The run takes one minute: its log lines reach the memo in one batch at its end.
    QString proximaDuranteExecucao;
    bool ativaDuranteExecucao = true;
    aCadaLinha(t, [&] {
        t.agora = meioDia.addSecs(120 + 60);
        proximaDuranteExecucao = t.campo(QStringLiteral("edtProximaExecucao"))->text();
        ativaDuranteExecucao = t.sessao->ExecucaoAutomaticaAtiva;
    });
    executarQuandoDevido(t);
    EXPECT_EQ(t.linhasLog(), nadaPendente);
    EXPECT_FALSE(ativaDuranteExecucao);
    EXPECT_EQ(proximaDuranteExecucao, "10/03/2026 12:02:00");
    EXPECT_TRUE(t.sessao->ExecucaoAutomaticaAtiva);
    EXPECT_EQ(t.sessao->DataProximaExecucao, meioDia.addSecs(120 + 60 + 120));
    EXPECT_EQ(t.campo(QStringLiteral("edtProximaExecucao"))->text(), "10/03/2026 12:05:00");
    EXPECT_EQ(estado(t), armado);
}

TEST(PrincipalAutomatico, ExecucaoLiberaOsPendentesSobOOperadorEscolhido) {
    PrincipalTeste t(tresPedidos() +
                     QStringLiteral("INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA) "
                                    "VALUES (8, 'OUTRO OPERADOR', 'OUTRO');\n"));
    t.janela->_irParaExecucaoAutomatica();
    t.campo(QStringLiteral("btnEdtUsuarioAuto"))->setText(QStringLiteral("8"));
    iniciar(t);
    executarQuandoDevido(t);

    const QStringList linhas = t.linhasLog();
    ASSERT_GE(linhas.size(), 5);
    EXPECT_EQ(linhas.first(), "Iniciando processamento automático");
    EXPECT_EQ(linhas[1], "3 registros encontrados");
    EXPECT_TRUE(linhas.contains("Pedido: 202. Não necessita de corte. Liberando pedido."));
    EXPECT_EQ(linhas[linhas.size() - 2], "3 registros processados");
    EXPECT_EQ(linhas.last(), "Finalizando processamento automático");
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), 3);
    EXPECT_EQ(t.motor.banco.linhas("SELECT DISTINCT CODUSUARIO FROM KZINTEGRACAOORVALOGC"),
              QStringList({"8"}));
    EXPECT_TRUE(t.sessao->ExecucaoAutomaticaAtiva);
}

// The search covers today and the given number of days before; an empty field counts as 1.
TEST(PrincipalAutomatico, DiasRetroativosDefinemOPeriodoEVazioValeUm) {
    const struct {
        const char* dias;
        const char* encontrados;
    } casos[] = {
        {"1", "2 registros encontrados"},
        {"", "2 registros encontrados"},
        {"2", "3 registros encontrados"},
    };
    for (const auto& caso : casos) {
        PrincipalTeste t(Fixtura::cadastros() +
                         Fixtura::pedido(301, QStringLiteral("2026-03-10 08:00:00")) +
                         Fixtura::pedido(302, QStringLiteral("2026-03-09 00:00:00")) +
                         Fixtura::pedido(303, QStringLiteral("2026-03-08 23:59:59")));
        t.janela->_irParaExecucaoAutomatica();
        QSpinBox* dias = spin(t, "spnQtdDias");
        dias->setValue(2);
        dias->findChild<QLineEdit*>()->setText(QString::fromLatin1(caso.dias));
        iniciar(t);
        executarQuandoDevido(t);
        EXPECT_EQ(t.linhasLog().value(1), caso.encontrados) << caso.dias;
    }
}

TEST(PrincipalAutomatico, IntervaloVazioValeUmMinutoAoIniciarEAposAExecucao) {
    PrincipalTeste t(Fixtura::cadastros());
    t.janela->_irParaExecucaoAutomatica();
    spin(t, "spnIntervaloMinutos")->setValue(5);
    esvaziar(spin(t, "spnIntervaloMinutos"));
    iniciar(t);
    EXPECT_EQ(t.sessao->DataProximaExecucao, meioDia.addSecs(60));
    executarQuandoDevido(t);
    EXPECT_EQ(t.sessao->DataProximaExecucao, meioDia.addSecs(120));
}

TEST(PrincipalAutomatico, LogECortadoAoAtingirOMaximoNoInicioDaExecucao) {
    const struct {
        int linhasAntes;
        int linhasDepois;
    } casos[] = {{100, 3}, {99, 102}, {150, 3}};
    for (const auto& caso : casos) {
        PrincipalTeste t(Fixtura::cadastros());
        for (int i = 0; i < caso.linhasAntes; ++i)
            memo(t)->appendPlainText(QStringLiteral("antiga: %1").arg(i));
        iniciar(t);
        executarQuandoDevido(t);
        EXPECT_EQ(memo(t)->document()->blockCount(), caso.linhasDepois) << caso.linhasAntes;
        EXPECT_EQ(t.linhasLog().mid(t.linhasLog().size() - 3), nadaPendente);
    }
}

TEST(PrincipalAutomatico, PararEsvaziaAProximaReabilitaEGuardaOLog) {
    PrincipalTeste t(Fixtura::cadastros());
    iniciar(t);
    executarQuandoDevido(t);
    t.clicar(QStringLiteral("btnPararAuto"));
    EXPECT_FALSE(t.sessao->ExecucaoAutomaticaAtiva);
    EXPECT_EQ(t.campo(QStringLiteral("edtProximaExecucao"))->text(), "");
    EXPECT_EQ(estado(t), parado);
    EXPECT_EQ(t.linhasLog(), nadaPendente);

    t.agora = t.agora.addSecs(3600);
    t.tique();
    EXPECT_EQ(t.linhasLog().size(), 3) << "a stopped mode starts nothing";
}

// A stop asked for in the middle of a run holds after the run: nothing is armed again, and
// the settings come back only when the run is over.
TEST(PrincipalAutomatico, PararDuranteUmaExecucaoNaoEDesfeitoPeloFimDaExecucao) {
    PrincipalTeste t(tresPedidos());
    iniciar(t);
    QString estadoAposParar = QStringLiteral("(não parou)");
    t.aposOPrimeiroPedido([&] {
        QTest::mouseClick(t.achar<QAbstractButton>(QStringLiteral("btnPararAuto")), Qt::LeftButton);
        estadoAposParar = estado(t);
    });
    executarQuandoDevido(t);

    EXPECT_EQ(estadoAposParar, "") << "no second run can be started inside this one";
    EXPECT_EQ(t.linhasLog().last(), "Finalizando processamento automático");
    EXPECT_FALSE(t.sessao->ExecucaoAutomaticaAtiva);
    EXPECT_EQ(t.campo(QStringLiteral("edtProximaExecucao"))->text(), "");
    EXPECT_EQ(estado(t), parado);

    const int linhas = int(t.linhasLog().size());
    t.agora = t.agora.addSecs(3600);
    t.tique();
    EXPECT_EQ(t.linhasLog().size(), linhas);
}

// A failure outside the release (here the search) goes to the log and the schedule goes on.
TEST(PrincipalAutomatico, ErroForaDaLiberacaoVaiParaOLogEOModoSegueArmado) {
    PrincipalTeste t(tresPedidos());
    iniciar(t);
    t.motor.banco.executar(QStringLiteral("DROP TABLE PCUSUARI;"));
    MensagensTeste mensagens;
    executarQuandoDevido(t);

    const QStringList linhas = t.linhasLog();
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], "Iniciando processamento automático");
    EXPECT_TRUE(linhas[1].startsWith("ERRO: ")) << linhas[1].toStdString();
    EXPECT_EQ(linhas[2], "Finalizando processamento automático");
    EXPECT_TRUE(mensagens.mostradas.isEmpty());
    EXPECT_TRUE(t.sessao->ExecucaoAutomaticaAtiva);
    EXPECT_EQ(t.sessao->DataProximaExecucao, meioDia.addSecs(120));
    EXPECT_EQ(estado(t), armado);
}

// "Executar agora" starts the due run at once; the next one is due a full interval after it.
TEST(PrincipalAutomatico, ExecutarAgoraAntecipaAExecucaoEReagenda) {
    PrincipalTeste t(tresPedidos());
    EXPECT_FALSE(t.achar(QStringLiteral("btnExecutarAgora"))->isEnabled()) << "stopped";
    iniciar(t);
    t.clicar(QStringLiteral("btnExecutarAgora"));
    EXPECT_TRUE(t.linhasLog().contains("3 registros encontrados"));
    EXPECT_EQ(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(), 0);
    EXPECT_EQ(t.sessao->DataProximaExecucao, t.agora.addSecs(60));
    EXPECT_TRUE(t.sessao->ExecucaoAutomaticaAtiva);
    EXPECT_TRUE(t.achar(QStringLiteral("btnExecutarAgora"))->isEnabled());
}

// Closing the window during an automatic run asks too; confirmed, the run stops at the next
// order and the window closes when it has.
TEST(PrincipalAutomatico, FecharDuranteUmaExecucaoParaNoProximoPedidoEFecha) {
    PrincipalTeste t(tresPedidos());
    iniciar(t);
    MensagensTeste mensagens(RespostaSim);
    bool visivelDuranteExecucao = false;
    t.aposOPrimeiroPedido([&] {
        t.janela->close();
        visivelDuranteExecucao = t.janela->isVisible();
    });
    executarQuandoDevido(t);
    QTest::qWait(1);

    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_TRUE(mensagens.mostradas[0].texto.startsWith("Há uma liberação de pedidos"));
    EXPECT_TRUE(visivelDuranteExecucao);
    EXPECT_FALSE(t.janela->isVisible());
    EXPECT_GT(t.motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'B'").toInt(), 0)
        << "the orders after the stop stay pending";
}

// Closing while the mode is armed, between runs, would end the schedule without a word: the
// window asks; refused it stays armed, confirmed it closes.
TEST(PrincipalAutomatico, FecharComOModoArmadoPergunta) {
    for (const int resposta : {RespostaNao, RespostaSim}) {
        PrincipalTeste t(Fixtura::cadastros());
        iniciar(t);
        MensagensTeste mensagens(resposta);
        t.janela->close();
        QTest::qWait(1);

        ASSERT_EQ(mensagens.mostradas.size(), 1) << resposta;
        EXPECT_TRUE(mensagens.mostradas[0].texto.startsWith(
            QStringLiteral("A execução automática está ativa.")))
            << mensagens.mostradas[0].texto.toStdString();
        EXPECT_EQ(t.janela->isVisible(), resposta == RespostaNao) << resposta;
        EXPECT_EQ(t.sessao->ExecucaoAutomaticaAtiva, resposta == RespostaNao) << resposta;
    }
}

// The log on screen keeps at most 20,000 lines, the newest, or the maximum set when it is more:
// a release of tens of thousands of orders does not pile hundreds of thousands of lines up.
TEST(PrincipalAutomatico, LogDaTelaGuardaAsLinhasMaisNovas) {
    PrincipalTeste t;
    EXPECT_EQ(memo(t)->maximumBlockCount(), 20000);
    spin(t, "spnQtdLinhas")->setValue(50000);
    EXPECT_EQ(memo(t)->maximumBlockCount(), 50000);
    spin(t, "spnQtdLinhas")->setValue(100);
    QStringList linhas;
    for (int i = 1; i <= 20005; ++i)
        linhas << QString::number(i);
    pagina(t)->acrescentarAoLog(linhas);
    const QStringList mostradas = memo(t)->toPlainText().split(u'\n');
    EXPECT_EQ(mostradas.size(), 20000);
    EXPECT_EQ(mostradas.first(), "6");
    EXPECT_EQ(mostradas.last(), "20005");
}

// Lines written while the page is hidden (a manual release) are in sight when it opens: the
// newest at the bottom, from their beginning, even after a line wider than the log.
TEST(PrincipalAutomatico, LinhasEscritasComAPaginaOcultaAparecemAoAbriLa) {
    PrincipalTeste t;
    t.janela->_irParaExecuaoManual();
    QStringList linhas;
    for (int i = 1; i <= 200; ++i)
        linhas << QStringLiteral("%1: %2").arg(i).arg(QString(i == 200 ? 400 : 20, u'x'));
    pagina(t)->acrescentarAoLog(linhas);
    t.janela->_irParaExecucaoAutomatica();
    QApplication::processEvents();

    QPlainTextEdit* log = memo(t);
    const QRect inicioDaUltima = log->cursorRect(QTextCursor(log->document()->lastBlock()));
    EXPECT_TRUE(log->viewport()->rect().contains(inicioDaUltima))
        << inicioDaUltima.x() << "," << inicioDaUltima.y() << " em " << log->viewport()->width()
        << "x" << log->viewport()->height();
    EXPECT_LT(inicioDaUltima.left(), log->fontMetrics().averageCharWidth());
    EXPECT_EQ(log->horizontalScrollBar()->value(), 0);
}
