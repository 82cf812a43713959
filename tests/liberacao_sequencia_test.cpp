// The release goes order by order: every order is re-checked and read after the earlier orders'
// writes are in the database, the log tells only what the database kept, and an error fails as
// much as it reaches.

#include "db/Conexao.h"
#include "db/Query.h"
#include "engine/ExecucaoAutomatica.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/DespejoBanco.h"
#include "support/MotorTeste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Fixtura;

namespace {

constexpr double rotina = 1234;

// Orders 1..n approved in that order, all asking products 1 to 3; product 3 has no stock, so
// every order takes the cut path.
QString tresPedidos() {
    QString script = cadastros() + estoque(1, 100) + estoque(2, 100) + estoque(3, 0);
    for (int numero = 1; numero <= 3; ++numero)
        script += pedido(numero, QString("2026-03-10 09:0%1:00").arg(numero)) +
                  item(numero, 1, 1, 2) + item(numero, 2, 2, 3) + item(numero, 3, 3, 1);
    return script + totaisCabecalho();
}

QStringList linhasDoPedido(const QStringList& textos, int numero) {
    return textos.filter(
        QRegularExpression(QString("^(Pedido: %1\\.|ERRO no pedido %1:)").arg(numero)));
}

} // namespace

// The database reacts to order 1's release by moving order 2 out of 'B' and by marking order 3's
// approval: both are skipped when the run reaches them, nothing of the run written for them.
TEST(LiberacaoSequencia, ReacaoDoBancoAUmPedidoValeParaOsSeguintes) {
    const QString reacao = BackendTeste::gatilhoReacao(
        "reage", "AFTER UPDATE ON PCPEDC", "NEW.NUMPED = 1 AND NEW.POSICAO = 'L'",
        "UPDATE PCPEDC SET POSICAO = 'M' WHERE NUMPED = 2; "
        "UPDATE KZINTEGRACAOORVALIBERAPEDIDO SET DTLIBERAWINTHOR = '2026-01-01 00:00:00' "
        "WHERE NUMPED = 3;");
    MotorTeste motor(tresPedidos() + reacao);
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 3);
    TResumoLiberacao resumo;
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina, resumo));

    EXPECT_EQ(resumo.liberadosComCorte, 1);
    EXPECT_EQ(resumo.ignorados, 2);
    for (int numero : {2, 3})
        EXPECT_EQ(linhasDoPedido(motor.tela.textos(), numero),
                  QStringList{QString("Pedido: %1. Pedido ignorado: já foi liberado ou não está "
                                      "mais bloqueado.")
                                  .arg(numero)});
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              (QStringList{"1|L", "2|M", "3|B"}));
    EXPECT_EQ(motor.banco.linhas("SELECT DISTINCT NUMPED, POSICAO FROM PCPEDI ORDER BY NUMPED"),
              (QStringList{"1|L", "2|B", "3|B"}));
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALOGC"), QStringList{"1"});
    EXPECT_EQ(motor.banco.linhas("SELECT DISTINCT NUMPED FROM PCCORTEI"), QStringList{"1"});
    EXPECT_EQ(motor.banco.linhas("SELECT TO_CHAR(DTLIBERAWINTHOR, 'YYYY-MM-DD') FROM "
                                 "KZINTEGRACAOORVALIBERAPEDIDO WHERE NUMPED = 3"),
              QStringList{"2026-01-01"});
    // Only order 1 reserved: one unit of product 1, two of product 2.
    EXPECT_EQ(motor.banco.linhas("SELECT CODPROD, QTRESERV FROM PCEST ORDER BY CODPROD"),
              (QStringList{"1|1", "2|2", "3|0"}));
}

// An order that fails at a step shows its lines up to that step and its error, no more; the
// others show theirs once.
TEST(LiberacaoSequencia, LinhasDoPedidoQueFalhaTerminamNaEtapaQueFalhou) {
    struct Caso {
        const char* quando;
        const char* condicao;
        QStringList linhas; // of order 2, its error last
    };
    const QString erro = "ERRO no pedido 2: falha simulada";
    const Caso casos[] = {
        {"BEFORE INSERT ON KZINTEGRACAOORVALOGC", "NEW.NUMPED = 2", {erro}},
        {"BEFORE UPDATE ON PCPEDC",
         "NEW.NUMPED = 2 AND NEW.DTLIBERA IS NOT NULL",
         {"Pedido: 2. Cortando produto 3", "Pedido: 2. Atualizando cabeçalho.", erro}},
        {"BEFORE UPDATE ON KZINTEGRACAOORVALIBERAPEDIDO",
         "NEW.NUMPED = 2",
         {"Pedido: 2. Cortando produto 3", "Pedido: 2. Atualizando cabeçalho.",
          "Pedido: 2. Liberando pedido.", erro}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.quando);
        MotorTeste motor(tresPedidos() +
                         BackendTeste::gatilhoFalha(caso.quando, "falha simulada", caso.condicao));
        PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
        EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));
        const QStringList textos = motor.tela.textos();
        EXPECT_EQ(linhasDoPedido(textos, 2), caso.linhas) << textos.join('\n').toStdString();
        for (int numero : {1, 3})
            EXPECT_EQ(linhasDoPedido(textos, numero),
                      (QStringList{QString("Pedido: %1. Cortando produto 3").arg(numero),
                                   QString("Pedido: %1. Atualizando cabeçalho.").arg(numero),
                                   QString("Pedido: %1. Liberando pedido.").arg(numero)}));
        EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
                  (QStringList{"1|L", "2|B", "3|L"}));
    }
}

// A session that refuses every write fails the run once, with the reason in Portuguese, and
// nothing is counted as processed.
TEST(LiberacaoSequencia, SessaoSomenteLeituraFalhaAExecucaoUmaVez) {
    MotorTeste motor(tresPedidos());
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    TQuery somenteLeitura(nullptr, BDWinthor);
    somenteLeitura.definirSQL(BackendTeste::postgres()
                                  ? "SELECT set_config('default_transaction_read_only', "
                                    "'on', false)"
                                  : "PRAGMA query_only = ON");
    somenteLeitura.abrir();

    EXPECT_EQ(ExecutarProcessamentoAutomatico(MotorAtual(), TUsuario::PorMatricula(*BDWinthor, 7),
                                              0, rotina, dataAprovacao),
              TResultadoExecucao::Falhou);
    const QStringList textos = motor.tela.textos();
    EXPECT_EQ(textos.filter("ERRO").size(), 1) << textos.join('\n').toStdString();
    EXPECT_EQ(textos.filter("ERRO: Banco de dados somente leitura").size(), 1)
        << textos.join('\n').toStdString();
    EXPECT_TRUE(textos.contains("0 registros processados"));
    EXPECT_FALSE(BDWinthor->emTransacao());
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);
}

// A run that fills the disk reports the full disk, not what its undoing met afterwards, and
// counts nothing as processed.
TEST(LiberacaoSequencia, DiscoCheioDitoComoTalENadaContado) {
    SO_NO_SQLITE("o limite de páginas é do SQLite");
    MotorTeste motor(tresPedidos());
    for (int numero = 4; numero <= 300; ++numero)
        motor.banco.executar(pedido(numero) + item(numero, 1, 1, 2) + item(numero, 3, 3, 1));
    const QStringList antes = DespejarBanco(motor.banco.caminho());
    const int paginas = motor.banco.valor("PRAGMA page_count").toInt();
    TQuery limite(nullptr, BDWinthor);
    limite.definirSQL(QString("PRAGMA max_page_count = %1").arg(paginas + 2));
    limite.abrir();

    EXPECT_EQ(ExecutarProcessamentoAutomatico(MotorAtual(), TUsuario::PorMatricula(*BDWinthor, 7),
                                              0, rotina, dataAprovacao),
              TResultadoExecucao::Falhou);
    const QStringList textos = motor.tela.textos();
    EXPECT_EQ(textos.filter("ERRO").size(), 1) << textos.join('\n').toStdString();
    EXPECT_EQ(textos.filter(QRegularExpression("^ERRO: Disco cheio")).size(), 1)
        << textos.join('\n').toStdString();
    EXPECT_TRUE(textos.contains("0 registros processados"));
    EXPECT_EQ(DespejarBanco(motor.banco.caminho()), antes);
}

// Another session holds order 2's header: the run leaves it for the next run at once and
// releases the others.
TEST(LiberacaoSequencia, PedidoPresoPorOutraSessaoFicaParaAProxima) {
    if (!BackendTeste::postgres())
        GTEST_SKIP() << "no SQLite a execução trava o arquivo inteiro";
    MotorTeste motor(tresPedidos());
    TConexao outra(QStringLiteral("OutraSessao"));
    outra.definirParametros(motor.banco.nomeBanco(), {}, {});
    outra.conectar();
    outra.iniciarTransacao();
    TQuery prende(nullptr, &outra);
    prende.definirSQL("SELECT NUMPED FROM PCPEDC WHERE NUMPED = 2 FOR UPDATE");
    prende.abrir();

    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TResumoLiberacao resumo;
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina, resumo));
    outra.desfazer();
    EXPECT_EQ(resumo.emUso, 1);
    EXPECT_EQ(resumo.liberadosComCorte, 2);
    EXPECT_EQ(linhasDoPedido(motor.tela.textos(), 2),
              QStringList{"Pedido: 2. Em uso por outra sessão; fica para a próxima execução."});
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              (QStringList{"1|L", "2|B", "3|L"}));
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED FROM KZINTEGRACAOORVALIBERAPEDIDO "
                                 "WHERE DTLIBERAWINTHOR IS NULL"),
              QStringList{"2"});
}
