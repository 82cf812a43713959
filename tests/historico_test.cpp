// Why an item was cut and what each run did, kept by the release: the explanation names the
// run's earlier orders that took the product, and every run leaves its record, committed or not.

#include "db/Conexao.h"
#include "db/Query.h"
#include "engine/ExecucaoAutomatica.h"
#include "engine/HistoricoExecucoes.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/MotorTeste.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Fixtura;

namespace {

constexpr double rotina = 1234;

// Product 5: 10 in stock, 2 blocked, 3 reserved before the run: 5 available. Orders 1001 and
// 1002 take 4 and 1, in the order of their approvals; 1003 then finds nothing left of it.
QString produtoDisputado(const QString& extra = {}) {
    return cadastros() + estoque(1, 100) + estoque(5, 10, 3, 2, 7) +
           pedido(1001, "2026-03-10 09:01:00") + item(1001, 5, 4, 10) +
           pedido(1002, "2026-03-10 09:02:00") + item(1002, 5, 1, 10) +
           pedido(1003, "2026-03-10 09:03:00") + item(1003, 1, 2, 5) + item(1003, 5, 3, 10) +
           totaisCabecalho() + extra;
}

const QString explicacao1003 =
    "Estoque 10, bloqueado 2, reservado antes desta execução 3; nesta execução: pedido 1001 "
    "reservou 4, pedido 1002 reservou 1; disponível para este pedido 0";

void discoCheioSqlite(sqlite3_context* contexto, int, sqlite3_value**) {
    sqlite3_result_error_code(contexto, SQLITE_FULL);
}

const TPedidoLiberado* pedidoDe(const TResumoLiberacao& resumo, double numero) {
    for (const TPedidoLiberado& pedido : resumo.pedidos)
        if (pedido.numero == numero)
            return &pedido;
    return nullptr;
}

QStringList linhasExplicacao(const BancoTeste& banco) {
    return banco.linhas(
        "SELECT NUMPED, CODPROD, QTPEDIDA, QTSERVIDA, QTCORTADA, QTESTGER, QTRESERV, QTBLOQUEADA, "
        "QTPENDENTE, QTRESERVANTES, QTRESERVEXECUCAO, QTDISPONIVEL, ORDEMANTERIOR, NUMPEDANTERIOR, "
        "QTANTERIOR FROM KZINTEGRACAOORVALOGCORTE ORDER BY NUMPED, CODPROD, ORDEMANTERIOR");
}

// The run's counts as the history keeps them.
QString contagens(const BancoTeste& banco) {
    return banco
        .linhas("SELECT MODO, CONFIRMADA, ENCONTRADOS, LIBERADOS, COMCORTE, CANCELADOS, IGNORADOS, "
                "FALHARAM, ITENSCORTADOS, VLCORTADO FROM KZINTEGRACAOORVAEXECUCAO")
        .join(" / ");
}

} // namespace

// The preview and the release explain the cut of order 1003 alike: the stock figures and the two
// earlier orders of the run with their exact quantities; the table keeps one row per earlier order.
TEST(Historico, CorteExplicadoPelosPedidosAnterioresDaExecucao) {
    MotorTeste motor(produtoDisputado());
    ASSERT_EQ(PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0), 3);

    const TResumoLiberacao previa = SimularLiberacao(TUsuario::PorMatricula(*BDWinthor, 7), rotina);
    const TPedidoLiberado* simulado = pedidoDe(previa, 1003);
    ASSERT_TRUE(simulado);
    ASSERT_EQ(simulado->cortes.size(), 1u);
    EXPECT_EQ(FormatarExplicacaoCorte(simulado->cortes[0].explicacao), explicacao1003);
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGCORTE").toInt(), 0);

    TResumoLiberacao resumo;
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina, resumo));
    const TPedidoLiberado* liberado = pedidoDe(resumo, 1003);
    ASSERT_TRUE(liberado);
    ASSERT_EQ(liberado->cortes.size(), 1u);
    EXPECT_EQ(FormatarExplicacaoCorte(liberado->cortes[0].explicacao), explicacao1003);
    EXPECT_EQ(linhasExplicacao(motor.banco), (QStringList{"1003|5|3|0|3|10|8|2|7|3|5|0|1|1001|4",
                                                          "1003|5|3|0|3|10|8|2|7|3|5|0|2|1002|1"}));

    const auto lida = motor.dmd.historico().ConsultarExplicacaoCorte(1003, 5);
    ASSERT_TRUE(lida.has_value());
    ASSERT_EQ(lida->size(), 1u);
    EXPECT_EQ(FormatarExplicacaoCorte(lida->front()), explicacao1003);
    const auto semCorte = motor.dmd.historico().ConsultarExplicacaoCorte(1003, 1);
    ASSERT_TRUE(semCorte.has_value());
    EXPECT_TRUE(semCorte->empty());
}

// A cut that no earlier order of the run caused says so, and an item with two rows of one
// product tells what the earlier row was served.
TEST(Historico, CorteSemPedidoAnteriorEComDuasLinhasDoProduto) {
    MotorTeste motor(cadastros() + estoque(5, 4, 1) + pedido(1) + item(1, 5, 2, 10, 1) +
                     item(1, 5, 3, 10, 2) + totaisCabecalho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TResumoLiberacao resumo;
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina, resumo));
    ASSERT_EQ(resumo.pedidos.size(), 1u);
    ASSERT_EQ(resumo.pedidos[0].cortes.size(), 1u);
    EXPECT_EQ(FormatarExplicacaoCorte(resumo.pedidos[0].cortes[0].explicacao),
              "Estoque 4, bloqueado 0, reservado antes desta execução 1; nesta execução: nenhum "
              "pedido anterior reservou este produto; outras linhas deste pedido receberam 2; "
              "disponível para este pedido 1");
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, QTCORTADA, ORDEMANTERIOR, NUMPEDANTERIOR FROM "
                                 "KZINTEGRACAOORVALOGCORTE"),
              QStringList{"1|2|NULL|NULL"});
}

// An order undone by its own failure reserved nothing: it is not among the earlier orders of a
// later cut, and the run that committed the others is recorded with the failure.
TEST(Historico, PedidoDesfeitoNaoEntraNaExplicacaoEExecucaoRegistrada) {
    MotorTeste motor(produtoDisputado(BackendTeste::gatilhoFalha(
        "BEFORE UPDATE ON KZINTEGRACAOORVALOGC", "falha no pedido", "NEW.NUMPED = 1002")));
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    EXPECT_FALSE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), true, rotina));

    const auto lida = motor.dmd.historico().ConsultarExplicacaoCorte(1003, 5);
    ASSERT_TRUE(lida.has_value());
    ASSERT_EQ(lida->size(), 1u);
    EXPECT_EQ(FormatarExplicacaoCorte(lida->front()),
              "Estoque 10, bloqueado 2, reservado antes desta execução 3; nesta execução: pedido "
              "1001 reservou 4; disponível para este pedido 1");
    EXPECT_EQ(contagens(motor.banco), "AUTOMATICO|S|3|2|1|0|0|1|1|20");
    EXPECT_TRUE(motor.banco.valor("SELECT PRIMEIROERRO FROM KZINTEGRACAOORVAEXECUCAO")
                    .toString()
                    .startsWith("Pedido 1002: "));
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, RESULTADO, ITENSCORTADOS FROM "
                                 "KZINTEGRACAOORVAEXECUCAOPED ORDER BY SEQUENCIA"),
              (QStringList{"1001|Liberado|0", "1002|Erro|0", "1003|Liberado com corte|1"}));
}

// A committed run keeps its counts, its execution-log lines in order and each order's outcome.
TEST(Historico, ExecucaoConfirmadaRegistradaComLinhasEPedidos) {
    MotorTeste motor(produtoDisputado());
    EXPECT_EQ(ExecutarProcessamentoAutomatico(MotorAtual(), TUsuario::PorMatricula(*BDWinthor, 7),
                                              0, rotina, dataAprovacao),
              TResultadoExecucao::Liberado);
    EXPECT_EQ(contagens(motor.banco), "AUTOMATICO|S|3|3|1|0|0|0|1|30");
    EXPECT_EQ(motor.banco.valor("SELECT CODUSUARIO FROM KZINTEGRACAOORVAEXECUCAO").toInt(), 7);
    const QStringList linhas =
        motor.banco.linhas("SELECT TEXTO FROM KZINTEGRACAOORVAEXECUCAOLINHA ORDER BY SEQUENCIA");
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.first(), "Pedido: 1001. Não necessita de corte. Liberando pedido.");
    EXPECT_TRUE(linhas.last().startsWith("Resumo: 3 pedido(s) liberado(s), 1 com corte"));
    // The execution log shows the same lines, time-stamped.
    for (const QString& linha : linhas)
        EXPECT_TRUE(motor.tela.textos().contains(linha)) << linha.toStdString();
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAOPED").toInt(), 3);

    TDmdHistorico& historico = motor.dmd.historico();
    const TTabela execucoes =
        historico.ConsultarExecucoes(QDate::currentDate(), QDate::currentDate());
    ASSERT_EQ(execucoes.quantidadeLinhas(), 1);
    EXPECT_EQ(execucoes.valor(0, "MODO").toString(), "Automático");
    EXPECT_EQ(execucoes.valor(0, "USUARIO").toString(), "OPERADOR TESTE");
    const TDetalhesExecucao detalhes =
        historico.ConsultarDetalhesExecucao(execucoes.valor(0, "IDEXECUCAO").toString());
    EXPECT_EQ(detalhes.linhas.quantidadeLinhas(), linhas.size());
    EXPECT_EQ(detalhes.pedidos.quantidadeLinhas(), 3);
}

// A run rolled back as a whole leaves nothing of its orders, but its record stays, written
// after the rollback: not committed, nothing released, the failure's message kept.
TEST(Historico, ExecucaoDesfeitaRegistradaEmTransacaoPropria) {
    // The disk fills up while order 1002 is logged: an error that reaches the whole session.
    const QString discoCheio =
        BackendTeste::postgres()
            ? QString("CREATE OR REPLACE FUNCTION cheio() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN IF NEW.NUMPED = 1002 THEN RAISE EXCEPTION 'sem espaço' USING "
                      "ERRCODE = '53100'; END IF; RETURN NEW; END $$;\n"
                      "CREATE TRIGGER cheio BEFORE INSERT ON KZINTEGRACAOORVALOGC FOR EACH ROW "
                      "EXECUTE FUNCTION cheio();\n")
            : QString("CREATE TRIGGER cheio BEFORE INSERT ON KZINTEGRACAOORVALOGC "
                      "WHEN NEW.NUMPED = 1002 BEGIN SELECT DISCO_CHEIO(); END;\n");
    MotorTeste motor(produtoDisputado(discoCheio));
    if (!BackendTeste::postgres())
        sqlite3_create_function(BDWinthor->handleSqlite(), "DISCO_CHEIO", 0, SQLITE_UTF8, nullptr,
                                discoCheioSqlite, nullptr, nullptr);
    EXPECT_EQ(ExecutarProcessamentoAutomatico(MotorAtual(), TUsuario::PorMatricula(*BDWinthor, 7),
                                              0, rotina, dataAprovacao),
              TResultadoExecucao::Falhou);

    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), 0);
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGCORTE").toInt(), 0);
    EXPECT_EQ(contagens(motor.banco), "AUTOMATICO|N|3|0|0|0|0|0|0|0");
    const QString erro =
        motor.banco.valor("SELECT PRIMEIROERRO FROM KZINTEGRACAOORVAEXECUCAO").toString();
    EXPECT_TRUE(erro.startsWith("Disco cheio")) << erro.toStdString();
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAOPED").toInt(), 0);
    // The lines up to the failure are kept; the failure itself is the record's first error.
    EXPECT_TRUE(motor.banco.linhas("SELECT TEXTO FROM KZINTEGRACAOORVAEXECUCAOLINHA")
                    .contains("Pedido: 1001. Não necessita de corte. Liberando pedido."));
    EXPECT_EQ(motor.tela.textos().filter("ERRO: ").size(), 1);
}

// A database whose installation lacks the tables of our own releases as before: nothing to
// explain from, and no history kept.
TEST(Historico, BancoSemAsTabelasLiberaMesmoAssim) {
    MotorTeste motor(produtoDisputado("DROP TABLE KZINTEGRACAOORVALOGCORTE;\n"
                                      "DROP TABLE KZINTEGRACAOORVAEXECUCAOPED;\n"));
    motor.dmd.VincularConexao();
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    TResumoLiberacao resumo;
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, rotina, resumo));
    EXPECT_EQ(resumo.liberadosComCorte, 1);
    const TPedidoLiberado* cortado = pedidoDe(resumo, 1003);
    ASSERT_TRUE(cortado);
    ASSERT_EQ(cortado->cortes.size(), 1u);
    EXPECT_EQ(FormatarExplicacaoCorte(cortado->cortes[0].explicacao), explicacao1003);
    EXPECT_FALSE(motor.dmd.historico().ConsultarExplicacaoCorte(1003, 5).has_value());
    EXPECT_FALSE(motor.dmd.historico().historicoDisponivel());
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAO").toInt(), 0);
    EXPECT_TRUE(motor.tela.textos().filter("ERRO").isEmpty());
}
