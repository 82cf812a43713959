#include "db/Conexao.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/DespejoBanco.h"
#include "support/MotorTeste.h"
#include "support/PastaTemporaria.h"
#ifdef LP_TESTE_RETRANSMISSOR
#include "support/RetransmissorPg.h"
#endif
#include "support/ProcessoTeste.h"
#include "support/ScriptPostgres.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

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

// Every order of pedidosComCorte(quantidade) released, logged, cut and reserved exactly once.
void conferirLiberadosUmaVez(const BancoTeste& banco, int quantidade) {
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM (SELECT NUMPED FROM KZINTEGRACAOORVALOGC "
                         "GROUP BY NUMPED HAVING COUNT(*) = 1) UNICOS")
                  .toInt(),
              quantidade);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), quantidade);
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM (SELECT 1 FROM PCCORTEI GROUP BY NUMPED, CODPROD "
                         "HAVING COUNT(*) > 1) REPETIDOS")
                  .toInt(),
              0);
    // Each product's reservation is exactly what the released orders kept of it.
    const QString n = QString::number(quantidade);
    const QString metade = QString::number(quantidade / 2);
    EXPECT_EQ(banco.linhas("SELECT PCEST.CODPROD, NVL(PCEST.QTRESERV, 0), (SELECT NVL(SUM(QT), 0) "
                           "FROM PCPEDI WHERE PCPEDI.CODPROD = PCEST.CODPROD AND POSICAO = 'L') "
                           "FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|" + n + "|" + n, "2|" + metade + "|" + metade, "3|0|0"}));
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE "
                         "DTLIBERAWINTHOR IS NULL")
                  .toInt(),
              0);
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
        iniciarProcesso(
            processo, QCoreApplication::applicationFilePath(),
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
    MotorNoBanco motor(banco, QStringLiteral("Filho"));
    TConexao& conexao = motor.conexao;
    TelaGravadora& tela = motor.tela;

    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    if (modo == "morrer") {
        // A small page cache makes the run write into the file long before its end.
        if (conexao.sqlite()) {
            TQuery pragma(nullptr, &conexao);
            pragma.definirSQL("PRAGMA cache_size = 5");
            pragma.executar();
        }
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
    const bool liberado = LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina);
    for (const QString& linha : tela.textos())
        printf("%s\n", qPrintable(linha));
    EXPECT_TRUE(liberado);
}

// One order fails: it alone is undone, and the run goes on and commits the others, whether the
// failing statement runs with the order or with the writes its group sends together, and in a
// later group as in the first.
TEST(LiberacaoFalhas, PedidoComFalhaDesfazSoEle) {
    struct Caso {
        const char* momento; // the trigger's event
        const char* tabela;
        int pedidos;
        int falho;
    };
    const Caso casos[] = {
        {"BEFORE INSERT", "KZINTEGRACAOORVALOGC", 6, 5},
        {"BEFORE UPDATE", "KZINTEGRACAOORVALIBERAPEDIDO", 6, 5},
        {"BEFORE INSERT", "PCCORTEI", 250, 150},
    };
    for (const Caso& caso : casos) {
        const QString falha = QString("%1 ON %2").arg(caso.momento, caso.tabela);
        SCOPED_TRACE(falha.toStdString());
        const QString numero = QString::number(caso.falho);
        const QString erro = "falha simulada no pedido " + numero;
        MotorTeste motor(pedidosComCorte(caso.pedidos) +
                         BackendTeste::gatilhoFalha(falha, erro, "NEW.NUMPED = " + numero));
        ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), caso.pedidos);
        EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));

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
        motor.banco.executar(BackendTeste::semGatilhoFalha(caso.tabela));
        PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
        EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
        EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(),
                  caso.pedidos);
    }
}

namespace {

// A statement that runs past the server's statement timeout (a slow trigger) undoes its order
// alone, named in the log; the run goes on and commits the others. The setting is the
// database's, so the run's session, opened after the fixture, has it.
TEST(LiberacaoFalhas, ComandoLentoDemaisFalhaSoComOPedido) {
    SO_NO_POSTGRES("o tempo máximo de um comando é do servidor");
    MotorTeste motor(pedidosComCorte(4) +
                     "CREATE FUNCTION lento() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM pg_sleep(3); RETURN NEW; END $$;\n"
                     "CREATE TRIGGER lento BEFORE UPDATE ON PCPEDC FOR EACH ROW "
                     "WHEN (NEW.NUMPED = 2 AND NEW.POSICAO = 'L') EXECUTE FUNCTION lento();\n"
                     "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET statement_timeout = 400', "
                     "current_database()); END $$;");
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 4);
    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));

    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM PCPEDC WHERE POSICAO = 'B'"),
              QStringList{"2"});
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCCORTEI WHERE NUMPED = 2").toInt(), 0);
    const QStringList erros = motor.tela.textos().filter("ERRO");
    ASSERT_EQ(erros.size(), 1) << erros.join('\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith(
        "ERRO no pedido 2: Comando cancelado pelo banco de dados (tempo esgotado)"))
        << erros[0].toStdString();
}

// Item or approval rows of an order held by another session: that order waits for the next
// run at once, said as such, instead of costing the run the whole lock wait and an error.
TEST(LiberacaoFalhas, ItensOuAprovacaoPresosDeixamOPedidoParaAProxima) {
    SO_NO_POSTGRES("no SQLite a transação trava o arquivo inteiro");
    for (const char* prende : {"UPDATE PCPEDI SET QT = QT WHERE NUMPED = 1",
                               "UPDATE KZINTEGRACAOORVALIBERAPEDIDO SET NUMPED = NUMPED "
                               "WHERE NUMPED = 1"}) {
        SCOPED_TRACE(prende);
        MotorTeste motor(pedidosComCorte(3));
        ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 3);
        TConexao outra(QStringLiteral("OutraSessao"));
        outra.definirParametros(motor.banco.nomeBanco(), {}, {});
        outra.conectar();
        outra.iniciarTransacao();
        TQuery segura(nullptr, &outra);
        segura.definirSQL(QString::fromUtf8(prende));
        segura.executar();

        EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
        outra.desfazer();
        const QStringList textos = motor.tela.textos();
        EXPECT_TRUE(textos.contains("Pedido: 1. Em uso por outra sessão; fica para a próxima "
                                    "execução."))
            << textos.join('\n').toStdString();
        EXPECT_TRUE(textos.filter("ERRO").isEmpty()) << textos.join('\n').toStdString();
        EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM PCPEDC WHERE POSICAO = 'B'"),
                  QStringList{"1"});
        EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCCORTEI WHERE NUMPED = 1").toInt(), 0);
    }
}

// Another release holding the run's lock past the wait: the run says that another release is
// running, not that a row is in use, and writes nothing.
TEST(LiberacaoFalhas, OutraLiberacaoEmAndamentoEDitaComoTal) {
    SO_NO_POSTGRES("no SQLite a trava da execução é a do arquivo");
    MotorTeste motor(pedidosComCorte(2));
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 2);
    TConexao outra(QStringLiteral("OutraLiberacao"));
    outra.definirParametros(motor.banco.nomeBanco(), {}, {});
    outra.conectar();
    outra.iniciarTransacao();
    outra.travarTabela(QStringLiteral("KZINTEGRACAOORVALOGC"));

    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    outra.desfazer();
    const QStringList erros = motor.tela.textos().filter("ERRO");
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros[0].contains("Outra liberação de pedidos está em andamento neste banco"))
        << erros[0].toStdString();
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), 0);
}

// A dump without the rows of the run history, which a run writes whatever became of its orders.
QStringList semHistorico(const QStringList& despejo) {
    QStringList resto;
    bool historico = false;
    for (const QString& linha : despejo) {
        if (linha.startsWith("-- "))
            historico = linha.startsWith("-- kzintegracaoorvaexecucao");
        else if (historico)
            continue;
        resto << linha;
    }
    return resto;
}

} // namespace

// SQLite refuses the run at its start. A server waits at the first locked stock row: that order
// fails alone, and the next one, which needs the same rows, is left for the next run at once.
TEST(LiberacaoFalhas, BancoTravadoPorOutroProgramaNaoGravaNada) {
    MotorTeste motor(pedidosComCorte(2));
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TConexao outro(QStringLiteral("OutroPrograma"));
    outro.definirParametros(motor.banco.nomeBanco(), {}, {});
    outro.conectar();
    outro.iniciarTransacao();
    TQuery trava(nullptr, &outro);
    trava.definirSQL("UPDATE PCEST SET QTBLOQUEADA = QTBLOQUEADA");
    trava.executar();

    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    outro.desfazer();
    EXPECT_FALSE(BDWinthor->emTransacao());
    const QStringList textos = motor.tela.textos();
    if (BackendTeste::postgres()) {
        EXPECT_EQ(textos.filter("ERRO no pedido 1: Registro em uso por outra sessão: ").size(), 1)
            << textos.join('\n').toStdString();
        EXPECT_TRUE(textos.contains("Pedido: 2. Em uso por outra sessão; fica para a próxima "
                                    "execução."))
            << textos.join('\n').toStdString();
        EXPECT_TRUE(textos.last().contains("1 em uso por outra sessão, 1 com erro"));
    } else {
        ASSERT_FALSE(textos.isEmpty());
        EXPECT_EQ(textos.last(), "ERRO: Banco de dados em uso por outro programa");
    }
    // The run itself is kept in the history: nothing of the release is.
    EXPECT_EQ(semHistorico(DespejarBanco(motor.banco.caminho())), antes);
}

TEST(LiberacaoFalhas, ProcessoMortoNoMeioNaoDeixaNada) {
    MotorTeste motor(pedidosComCorte(300));
    const QString marca = motor.banco.pasta() + "/marca";
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    {
        ProcessoFilho filho(motor.banco.nomeBanco(), "morrer", marca);
        ASSERT_TRUE(esperarArquivo(marca)) << filho.processo.readAllStandardOutput().toStdString();
        // The run is half-written beside the file, in the log that only a commit makes count.
        if (!BackendTeste::postgres()) {
            EXPECT_TRUE(QFile::exists(motor.banco.caminho() + "-wal"));
        }
        filho.processo.kill(); // SIGKILL; TerminateProcess on Windows
        ASSERT_TRUE(filho.processo.waitForFinished());
        EXPECT_EQ(filho.processo.exitStatus(), QProcess::CrashExit);
    }
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);

    // What the killed run left behind does not stand in the way of the next one.
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina));
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), 300);
}

// Another session releases order 1 and holds it for a moment. A server's run leaves the held
// order for the next run at once; SQLite's run waits for the file, then finds the order released.
// Either way it is never released and reserved a second time.
TEST(LiberacaoFalhas, PedidoTravadoPorOutraSessaoNuncaLiberadoDuasVezes) {
    MotorTeste motor(pedidosComCorte(3));
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 3);
    std::promise<void> travou;
    std::thread outraSessao([&] {
        TConexao conexao(QStringLiteral("OutraSessao"));
        conexao.definirParametros(motor.banco.nomeBanco(), {}, {});
        conexao.conectar();
        conexao.iniciarTransacao();
        TQuery libera(nullptr, &conexao);
        for (const char* sql : {"UPDATE PCPEDC SET POSICAO = 'L' WHERE NUMPED = 1",
                                "UPDATE KZINTEGRACAOORVALIBERAPEDIDO SET DTLIBERAWINTHOR = SYSDATE "
                                "WHERE NUMPED = 1"}) {
            libera.definirSQL(sql);
            libera.executar();
        }
        travou.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        conexao.confirmar();
    });
    travou.get_future().wait();

    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    outraSessao.join();
    EXPECT_TRUE(motor.tela.textos().contains(
        BackendTeste::postgres()
            ? "Pedido: 1. Em uso por outra sessão; fica para a próxima execução."
            : "Pedido: 1. Pedido ignorado: já foi liberado ou não está mais bloqueado."))
        << motor.tela.textos().join('\n').toStdString();
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALOGC ORDER BY NUMPED"),
              (QStringList{"2", "3"}));
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), 3);
}

// The server ends the session in the middle of a run (a restart, a dropped network): the run
// reports the error, the server has kept nothing of it but the run's record in the history,
// written on a new session, which the next run uses.
TEST(LiberacaoFalhas, SessaoPerdidaNoMeioNaoDeixaNada) {
    if (!BackendTeste::postgres())
        GTEST_SKIP() << "só um servidor encerra a sessão do programa";
    MotorTeste motor(pedidosComCorte(5));
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    const QString banco = motor.banco.valor("SELECT current_database()").toString();
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    motor.tela.aoProcessarEventos = [&] {
        if (motor.tela.posicaoProgresso == 2)
            ScriptPostgres::executar("postgres", QString("SELECT pg_terminate_backend(pid) FROM "
                                                         "pg_stat_activity WHERE datname = '%1'")
                                                     .arg(banco));
    };

    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    ASSERT_FALSE(motor.tela.textos().isEmpty());
    EXPECT_TRUE(motor.tela.textos().last().startsWith("ERRO: Conexão com o banco de dados "
                                                      "perdida"));
    EXPECT_EQ(motor.banco.linhas("SELECT CONFIRMADA, FALHARAM, SUBSTR(PRIMEIROERRO, 1, 36) FROM "
                                 "KZINTEGRACAOORVAEXECUCAO"),
              QStringList{"N|0|Conexão com o banco de dados perdida"});
    motor.banco.executar("DELETE FROM KZINTEGRACAOORVAEXECUCAOLINHA;\n"
                         "DELETE FROM KZINTEGRACAOORVAEXECUCAO;\n");
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);

    motor.tela.aoProcessarEventos = nullptr;
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
}

// The server ends the session while the program waits between runs: the next run tells the
// loss and keeps nothing, and the run after it is released on a new session with its record in
// the history, which the loss did not make the program take for missing.
TEST(LiberacaoFalhas, SessaoPerdidaEntreExecucoesNaoDesligaOHistorico) {
    if (!BackendTeste::postgres())
        GTEST_SKIP() << "só um servidor encerra a sessão do programa";
    MotorTeste motor(pedidosComCorte(5));
    const QString banco = motor.banco.valor("SELECT current_database()").toString();
    const TUsuario operador = TUsuario::PorMatricula(*BDWinthor, 7);
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    ScriptPostgres::executar("postgres", QString("SELECT pg_terminate_backend(pid) FROM "
                                                 "pg_stat_activity WHERE datname = '%1'")
                                             .arg(banco));

    EXPECT_FALSE(LiberarPedidos(operador, true, rotina));
    ASSERT_FALSE(motor.tela.textos().isEmpty());
    EXPECT_TRUE(motor.tela.textos().last().startsWith("ERRO: Conexão com o banco de dados"))
        << motor.tela.textos().last().toStdString();
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), 0);

    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    EXPECT_TRUE(LiberarPedidos(operador, true, rotina));
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAO WHERE "
                                "CONFIRMADA = 'S'")
                  .toInt(),
              1);
}

// The server commits the run but its answer never reaches the program (the connection drops
// right after COMMIT arrived): the program opens a new session, finds the run kept, and reports
// it as the database has it, in the history too.
TEST(LiberacaoFalhas, RespostaDoCommitPerdidaEConferidaNoBanco) {
    SO_NO_POSTGRES("só a resposta de um servidor se perde no caminho");
#ifndef LP_TESTE_RETRANSMISSOR
    GTEST_SKIP() << "o retransmissor precisa do Qt Network, que esta compilação não tem";
#else
    MotorTeste motor(pedidosComCorte(5));
    RetransmissorPg rele;
    BDWinthor->definirParametros(
        rele.nomeBanco(motor.banco.valor("SELECT current_database()").toString()), {}, {});
    BDWinthor->conectar();
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);

    TResumoLiberacao resumo;
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina, resumo));
    ASSERT_EQ(rele.commitsPerdidos(), 1);
    EXPECT_TRUE(resumo.confirmado);
    EXPECT_EQ(resumo.liberadosComCorte + resumo.liberados, 5);
    EXPECT_EQ(motor.tela.textos().filter("Aviso: a conexão caiu durante a confirmação").size(), 1);
    EXPECT_TRUE(motor.tela.textos().filter("ERRO").isEmpty())
        << motor.tela.textos().join("\n").toStdString();
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), 5);
    EXPECT_EQ(motor.banco.linhas("SELECT CONFIRMADA, LIBERADOS, FALHARAM FROM "
                                 "KZINTEGRACAOORVAEXECUCAO"),
              QStringList{"S|5|0"});
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAOPED").toInt(), 5);
    EXPECT_GT(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAOLINHA").toInt(), 5);
#endif
}

// A second program reads the last committed state while a run holds the write lock.
TEST(LiberacaoFalhas, LeitorDuranteALiberacaoVeOEstadoConfirmado) {
    MotorTeste motor(pedidosComCorte(3));
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TConexao leitor(QStringLiteral("Leitor"));
    leitor.definirParametros(motor.banco.nomeBanco(), {}, {});
    leitor.conectar();
    TQuery liberados(nullptr, &leitor);
    liberados.definirSQL("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'");
    QList<int> lidos;
    motor.tela.aoProcessarEventos = [&] {
        if (!BDWinthor->emTransacao())
            return;
        liberados.abrir();
        lidos << liberados.valor(0, 0).toInt();
        liberados.fechar();
    };

    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    ASSERT_FALSE(lidos.isEmpty());
    EXPECT_EQ(lidos, QList<int>(lidos.size(), 0));
    liberados.abrir();
    EXPECT_EQ(liberados.valor(0, 0).toInt(), 3);
}

// A run that fills the disk says it rolled back only when the database file, copied alone,
// is whole and holds what it held before.
TEST(LiberacaoFalhas, DiscoCheioDeixaOArquivoSozinhoIntegro) {
    SO_NO_SQLITE("o limite de páginas e a cópia do arquivo são do SQLite");
    MotorTeste motor(pedidosComCorte(300));
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    const int paginas = motor.banco.valor("PRAGMA page_count").toInt();
    TQuery limite(nullptr, BDWinthor);
    limite.definirSQL(QString("PRAGMA max_page_count = %1").arg(paginas + 2));
    limite.abrir();
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);

    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
    // The error, then the history it kept from being written.
    const QStringList textos = motor.tela.textos();
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(textos[textos.size() - 2].startsWith("ERRO: Disco cheio"))
        << textos.join('\n').toStdString();
    EXPECT_TRUE(textos.last().startsWith("Aviso: o histórico desta execução não foi gravado"));
    EXPECT_FALSE(BDWinthor->emTransacao());

    PastaTemporaria copia;
    const QString arquivo = copia.filePath("sozinho.db");
    ASSERT_TRUE(QFile::copy(motor.banco.caminho(), arquivo));
    EXPECT_EQ(DespejarBanco(arquivo), antes);
}

namespace {

void discoCheio(sqlite3_context* contexto, int, sqlite3_value**) {
    sqlite3_result_error_code(contexto, SQLITE_FULL);
}

// The database file leaves its folder as the transaction's ROLLBACK is refused, as when the
// share it lives on drops: opening it again cannot undo the transaction either.
struct ArquivoQueSome {
    QString caminho;
    QString afastado;
};

int recusarDesfazer(void* dados, int acao, const char* detalhe, const char*, const char*,
                    const char*) {
    if (acao != SQLITE_TRANSACTION || qstrcmp(detalhe, "ROLLBACK") != 0)
        return SQLITE_OK;
    const auto* arquivo = static_cast<const ArquivoQueSome*>(dados);
    QFile::rename(arquivo->caminho, arquivo->afastado);
    return SQLITE_DENY;
}

} // namespace

// The preview always rolls back. When the rollback fails too, the caller gets the error that
// stopped the preview, the rollback's after it, never the rollback's alone; the file, back in
// its place, holds nothing of the preview.
TEST(LiberacaoFalhas, SimulacaoQueNaoSeDesfazMantemOErroQueAParou) {
    SO_NO_SQLITE("num servidor, o ROLLBACK que falha fecha a sessão, e isso desfaz sem erro");
#ifdef Q_OS_WIN
    GTEST_SKIP() << "o Windows não deixa mover um arquivo aberto, e a reconexão não falharia";
#endif
    MotorTeste motor(pedidosComCorte(3) + "CREATE TRIGGER cheio BEFORE INSERT ON PCCORTEI "
                                          "WHEN NEW.NUMPED = 2 BEGIN SELECT DISCO_CHEIO(); END;\n");
    sqlite3_create_function(BDWinthor->handleSqlite(), "DISCO_CHEIO", 0, SQLITE_UTF8, nullptr,
                            discoCheio, nullptr, nullptr);
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 3);
    ArquivoQueSome arquivo{motor.banco.caminho(), motor.banco.caminho() + ".fora"};
    sqlite3_set_authorizer(BDWinthor->handleSqlite(), recusarDesfazer, &arquivo);

    try {
        SimularLiberacao(TUsuario::PorMatricula(*BDWinthor, 7), rotina);
        ADD_FAILURE() << "a prévia não falhou";
    } catch (const ErroBD& erro) {
        const QStringList partes = erro.mensagem().split(u'\r');
        ASSERT_EQ(partes.size(), 2) << erro.mensagem().toStdString();
        EXPECT_TRUE(partes[0].startsWith("Disco cheio")) << partes[0].toStdString();
        EXPECT_TRUE(partes[1].startsWith("Não foi possível desfazer a transação"))
            << partes[1].toStdString();
        EXPECT_EQ(erro.codigo(), QString::number(SQLITE_FULL));
        EXPECT_EQ(erro.alcance(), TAlcanceErro::Sessao);
    }
    EXPECT_FALSE(BDWinthor->emTransacao());
    ASSERT_TRUE(QFile::rename(arquivo.afastado, arquivo.caminho));
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);
    BDWinthor->conectar(); // for the test's database to close as it opened
}

// Both programs search first, then release at once: every order is released and reserved once.
TEST(LiberacaoFalhas, DoisProgramasLiberandoOMesmoBanco) {
    constexpr int quantidade = 200;
    MotorTeste motor(pedidosComCorte(quantidade));
    const QString base = motor.banco.pasta() + "/";
    const QString nome = motor.banco.nomeBanco();
    ProcessoFilho primeiro(nome, "concorrer", base + ".pronto1", base + ".vai");
    ProcessoFilho segundo(nome, "concorrer", base + ".pronto2", base + ".vai");
    ASSERT_TRUE(esperarArquivo(base + ".pronto1"));
    ASSERT_TRUE(esperarArquivo(base + ".pronto2"));
    criarArquivo(base + ".vai");
    QStringList liberando;
    for (ProcessoFilho* filho : {&primeiro, &segundo}) {
        ASSERT_TRUE(filho->processo.waitForFinished(240000));
        const QString saida = QString::fromUtf8(filho->processo.readAllStandardOutput());
        EXPECT_EQ(filho->processo.exitCode(), 0) << saida.toStdString();
        liberando << linhasLiberando(saida.split(QRegularExpression("\\r?\\n")));
    }
    EXPECT_EQ(liberando.size(), quantidade);
    liberando.removeDuplicates();
    EXPECT_EQ(liberando.size(), quantidade);
    conferirLiberadosUmaVez(motor.banco, quantidade);
}

// Two services started at once on one database, each for one pass.
TEST(LiberacaoFalhas, DoisServicosLiberandoOMesmoBanco) {
    constexpr int quantidade = 120;
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    const QString fixtura = pedidosComCorte(quantidade).replace("2026-03-10", hoje) +
                            "INSERT INTO PCCONTRO VALUES (7, 1234, 'S');\n";
    MotorTeste motor(fixtura);
    const QStringList argumentos{"OPERADOR", {}, motor.banco.nomeBanco(), {}, "1234", "--uma-vez"};
    QProcess servicos[2];
    for (QProcess& servico : servicos)
        iniciarProcesso(servico, QStringLiteral(LP_BIN_DIR "/liberapedidos-servico"), argumentos);
    QStringList liberando;
    for (QProcess& servico : servicos) {
        ASSERT_TRUE(servico.waitForFinished(240000));
        const QString saida = QString::fromUtf8(servico.readAllStandardOutput());
        EXPECT_EQ(servico.exitCode(), 0)
            << saida.toStdString() << servico.readAllStandardError().toStdString();
        liberando << linhasLiberando(saida.split(QRegularExpression("\\r?\\n")));
    }
    EXPECT_EQ(liberando.size(), quantidade);
    conferirLiberadosUmaVez(motor.banco, quantidade);
}
