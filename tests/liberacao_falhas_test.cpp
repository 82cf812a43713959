#include "db/Conexao.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/DespejoBanco.h"
#include "support/MotorTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace Fixtura;

namespace {

constexpr double rotina = 1234;

// Orders 1..n approved in that order, each lacking stock for one item (so each is cut), with
// products 1-3 shared by all: stock runs out part-way.
QString pedidosComCorte(int quantidade) {
    QString script =
        cadastros() + estoque(1, quantidade) + estoque(2, quantidade / 2) + estoque(3, 0, 0, 0, 1);
    for (int numero = 1; numero <= quantidade; ++numero)
        script += pedido(numero, QString("2026-03-10 %1:%2:00")
                                     .arg(numero / 60 % 24, 2, 10, QChar('0'))
                                     .arg(numero % 60, 2, 10, QChar('0'))) +
                  item(numero, 1, 1, 2) + item(numero, 2, 2, 3) + item(numero, 3, 3, 1);
    return script + totaisCabecalho();
}

QStringList linhasLiberando(const QStringList& textos) {
    return textos.filter(QRegularExpression("Liberando pedido\\.$"));
}

bool esperarArquivo(const QString& caminho, int segundos = 120) {
    for (int i = 0; i < segundos * 50; ++i) {
        if (QFile::exists(caminho))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void criarArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
}

// A copy of this test program running the release of a database in a process of its own.
class ProcessoFilho {
public:
    ProcessoFilho(const QString& banco, const QString& modo, const QString& marca,
                  const QString& sinal = {}) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("LP_FILHO_BANCO", banco);
        ambiente.insert("LP_FILHO_MODO", modo);
        ambiente.insert("LP_FILHO_MARCA", marca);
        ambiente.insert("LP_FILHO_SINAL", sinal);
        processo.setProcessEnvironment(ambiente);
        processo.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=ProcessoFilho.DISABLED_Liberar"});
    }
    ~ProcessoFilho() {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished();
        }
    }
    QProcess processo;
};

} // namespace

// Run only as a child of the tests below: releases the database named in the environment.
// "morrer": after 100 orders it marks the file and waits inside the transaction to be killed.
// "concorrer": searches, marks the file, waits for the signal file, then releases; prints the
// log lines.
TEST(ProcessoFilho, DISABLED_Liberar) {
    const QString banco = qEnvironmentVariable("LP_FILHO_BANCO");
    const QString modo = qEnvironmentVariable("LP_FILHO_MODO");
    const QString marca = qEnvironmentVariable("LP_FILHO_MARCA");
    ASSERT_FALSE(banco.isEmpty());
    TConexao conexao(QStringLiteral("Filho"));
    conexao.definirParametros(QStringLiteral("sqlite:") + banco, {}, {});
    conexao.conectar();
    BDWinthor = &conexao;
    TDmdBD dmd;
    VincularConexao(&dmd);
    DmdBD = &dmd;
    TelaGravadora tela;

    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    if (modo == "morrer") {
        // A small page cache makes the run write into the file long before its end.
        TQuery pragma(nullptr, &conexao);
        pragma.definirSQL("PRAGMA cache_size = 5");
        pragma.executar();
        tela.aoProcessarEventos = [&] {
            if (tela.posicaoProgresso < 100)
                return;
            QFile(marca).open(QIODevice::WriteOnly);
            for (;;)
                QThread::sleep(1);
        };
    } else {
        criarArquivo(marca);
        ASSERT_TRUE(esperarArquivo(qEnvironmentVariable("LP_FILHO_SINAL")));
    }
    const bool liberado = LiberarPedidos(TUsuario::PorMatricula(7), true, rotina);
    for (const QString& linha : tela.textos())
        printf("%s\n", qPrintable(linha));
    EXPECT_TRUE(liberado);
    DmdBD = nullptr;
    BDWinthor = nullptr;
}

// One order fails: it alone is undone, and the run goes on and commits the others, whether the
// failing statement runs with the order or with the writes its group sends together, and in a
// later group as in the first.
TEST(LiberacaoFalhas, PedidoComFalhaDesfazSoEle) {
    struct Caso {
        const char* falha; // the trigger's event and table
        int pedidos;
        int falho;
    };
    const Caso casos[] = {
        {"BEFORE INSERT ON KZINTEGRACAOORVALOGC", 6, 5},
        {"BEFORE UPDATE ON KZINTEGRACAOORVALIBERAPEDIDO", 6, 5},
        {"BEFORE INSERT ON PCCORTEI", 250, 150},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.falha);
        const QString numero = QString::number(caso.falho);
        const QString erro = "falha simulada no pedido " + numero;
        MotorTeste motor(pedidosComCorte(caso.pedidos) +
                         QString("CREATE TRIGGER falha %1 WHEN NEW.NUMPED = %2 BEGIN "
                                 "SELECT RAISE(ABORT, '%3'); END;")
                             .arg(caso.falha, numero, erro));
        ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), caso.pedidos);
        EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(7), true, rotina));

        EXPECT_FALSE(BDWinthor->emTransacao());
        EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM PCPEDC WHERE POSICAO = 'B'"),
                  QStringList{numero});
        EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALIBERAPEDIDO "
                                     "WHERE DTLIBERAWINTHOR IS NULL"),
                  QStringList{numero});
        EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(),
                  caso.pedidos - 1);
        EXPECT_EQ(
            motor.banco.valor("SELECT COUNT(*) FROM PCCORTEI WHERE NUMPED = " + numero).toInt(), 0);
        const QStringList textos = motor.tela.textos();
        // Every other order's lines once: the group released again after the failure is not
        // shown twice.
        QStringList liberando = linhasLiberando(textos);
        const qsizetype doFalho =
            liberando.filter(QRegularExpression("^Pedido: " + numero + "\\.")).size();
        EXPECT_EQ(liberando.size() - doFalho, caso.pedidos - 1);
        EXPECT_EQ(liberando.removeDuplicates(), 0);
        EXPECT_EQ(textos.filter("ERRO no pedido").size(), 1);
        EXPECT_TRUE(textos.contains("ERRO no pedido " + numero + ": " + erro));
        EXPECT_EQ(motor.tela.posicaoProgresso, caso.pedidos);

        // Without the fault the order is released by the next run.
        motor.banco.executar("DROP TRIGGER falha");
        PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
        EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(7), true, rotina));
        EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(),
                  caso.pedidos);
    }
}

TEST(LiberacaoFalhas, BancoTravadoPorOutroProgramaFalhaLimpo) {
    MotorTeste motor(pedidosComCorte(2));
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TConexao outro(QStringLiteral("OutroPrograma"));
    outro.definirParametros(motor.banco.nomeBanco(), {}, {});
    outro.conectar();
    outro.iniciarTransacao();

    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(7), true, rotina));
    outro.desfazer();
    EXPECT_FALSE(BDWinthor->emTransacao());
    ASSERT_EQ(motor.tela.textos().size(), 1);
    EXPECT_TRUE(motor.tela.textos()[0].startsWith("ERRO: "));
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);
}

TEST(LiberacaoFalhas, ProcessoMortoNoMeioNaoDeixaNada) {
    MotorTeste motor(pedidosComCorte(300));
    const QString marca = motor.banco.caminho() + ".marca";
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    {
        ProcessoFilho filho(motor.banco.caminho(), "morrer", marca);
        ASSERT_TRUE(esperarArquivo(marca)) << filho.processo.readAllStandardOutput().toStdString();
        // The run is half-written into the file: its rollback journal is there to undo it.
        EXPECT_TRUE(QFile::exists(motor.banco.caminho() + "-journal"));
        ::kill(pid_t(filho.processo.processId()), SIGKILL);
        ASSERT_TRUE(filho.processo.waitForFinished());
        EXPECT_EQ(filho.processo.exitStatus(), QProcess::CrashExit);
    }
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);

    // What the killed run left behind does not stand in the way of the next one.
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(7), false, rotina));
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), 300);
}

// Both programs search first, then release at once: every order is released and reserved once.
TEST(LiberacaoFalhas, DoisProgramasLiberandoOMesmoBanco) {
    constexpr int quantidade = 200;
    MotorTeste motor(pedidosComCorte(quantidade));
    const QString base = motor.banco.caminho();
    ProcessoFilho primeiro(base, "concorrer", base + ".pronto1", base + ".vai");
    ProcessoFilho segundo(base, "concorrer", base + ".pronto2", base + ".vai");
    ASSERT_TRUE(esperarArquivo(base + ".pronto1"));
    ASSERT_TRUE(esperarArquivo(base + ".pronto2"));
    criarArquivo(base + ".vai");
    QStringList liberando;
    for (ProcessoFilho* filho : {&primeiro, &segundo}) {
        ASSERT_TRUE(filho->processo.waitForFinished(240000));
        const QString saida = QString::fromUtf8(filho->processo.readAllStandardOutput());
        EXPECT_EQ(filho->processo.exitCode(), 0) << saida.toStdString();
        liberando << linhasLiberando(saida.split('\n'));
    }
    EXPECT_EQ(liberando.size(), quantidade);
    liberando.removeDuplicates();
    EXPECT_EQ(liberando.size(), quantidade);

    const BancoTeste& banco = motor.banco;
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM (SELECT NUMPED FROM KZINTEGRACAOORVALOGC "
                         "GROUP BY NUMPED HAVING COUNT(*) = 1)")
                  .toInt(),
              quantidade);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), quantidade);
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM (SELECT 1 FROM PCCORTEI GROUP BY NUMPED, CODPROD "
                         "HAVING COUNT(*) > 1)")
                  .toInt(),
              0);
    // Each product's reservation is exactly what the released orders kept of it.
    EXPECT_EQ(banco.linhas("SELECT PCEST.CODPROD, NVL(PCEST.QTRESERV, 0), (SELECT NVL(SUM(QT), 0) "
                           "FROM PCPEDI WHERE PCPEDI.CODPROD = PCEST.CODPROD AND POSICAO = 'L') "
                           "FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|200|200", "2|100|100", "3|0|0"}));
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE "
                         "DTLIBERAWINTHOR IS NULL")
                  .toInt(),
              0);
}
