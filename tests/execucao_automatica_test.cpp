/*
 * Tests of the automatic run over a fixture database. Each test builds a MotorTeste from fixture
 * SQL, calls executar, then checks the returned result, the lines written to the screen and the
 * rows left in the database. Every run uses the same operator (registration 7), routine number and
 * date, so only the number of days back and the data change between tests.
 */
#include "engine/ExecucaoAutomatica.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/MotorTeste.h"

#include <gtest/gtest.h>

using namespace Fixtura;

namespace {

constexpr double rotina = 1234;
const QDate hoje = dataAprovacao;

// dias is how many days before hoje the search covers; 1 is the default each test but the second
// relies on.
TResultadoExecucao executar(int dias = 1) {
    return ExecutarProcessamentoAutomatico(MotorAtual(), TUsuario::PorMatricula(*BDWinthor, 7),
                                           dias, rotina, hoje);
}

} // namespace

TEST(ExecucaoAutomatica, NadaPendenteEscreveTresLinhas) {
    MotorTeste motor(cadastros() + pedido(1, "2026-03-08 23:59:59"));
    EXPECT_EQ(executar(), TResultadoExecucao::NadaEncontrado);
    EXPECT_EQ(motor.tela.textos(),
              (QStringList{"Iniciando processamento automático", "0 registros encontrados",
                           "Finalizando processamento automático"}));
    EXPECT_EQ(motor.banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), 0);
}

// One day back covers yesterday and today; the release runs as automatic under the operator.
TEST(ExecucaoAutomatica, PesquisaHojeEOsDiasAnterioresELibera) {
    // Orders 4 and 5 sit one second outside the window on either side: 4 at 2026-03-08 23:59:59 is
    // before yesterday, 5 at 2026-03-11 00:00:00 is after today.
    MotorTeste motor(cadastros() + pedido(1, "2026-03-09 00:00:00") + item(1, 1, 2, 1) +
                     estoque(1, 5) + pedido(2, "2026-03-10 23:00:00") + pedido(3) +
                     pedido(4, "2026-03-08 23:59:59") + pedido(5, "2026-03-11 00:00:00"));
    EXPECT_EQ(executar(1), TResultadoExecucao::Liberado);
    QStringList textos = motor.tela.textos();
    ASSERT_EQ(textos.size(), 8);
    // Only the start of the summary line is fixed, so it is checked and removed; the other seven
    // lines are then compared whole.
    EXPECT_TRUE(textos.takeAt(5).startsWith("Resumo: 3 pedido(s) liberado(s), 0 com corte"));
    EXPECT_EQ(textos,
              (QStringList{"Iniciando processamento automático", "3 registros encontrados",
                           "Pedido: 1. Não necessita de corte. Liberando pedido.",
                           "Pedido: 3. Não necessita de corte. Liberando pedido.",
                           "Pedido: 2. Não necessita de corte. Liberando pedido.",
                           "3 registros processados", "Finalizando processamento automático"}));
    // Orders 1, 2 and 3 become L; 4 and 5, outside the window, stay B.
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, POSICAO FROM PCPEDC ORDER BY NUMPED"),
              (QStringList{"1|L", "2|L", "3|L", "4|B", "5|B"}));
    EXPECT_EQ(motor.banco.linhas("SELECT DISTINCT CODUSUARIO FROM KZINTEGRACAOORVALOGC"),
              QStringList{"7"});
}

// The failing order is undone alone and reported; the run still counts as failed.
TEST(ExecucaoAutomatica, FalhaNaLiberacaoVaiParaOLog) {
    // The trigger makes the stock update fail, so releasing order 1 throws with the trigger's
    // text.
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 2, 1) + estoque(1, 5) +
                     BackendTeste::gatilhoFalha("BEFORE UPDATE ON PCEST", "estoque travado"));
    EXPECT_EQ(executar(), TResultadoExecucao::Falhou);
    const QStringList textos = motor.tela.textos();
    ASSERT_EQ(textos.size(), 7);
    EXPECT_EQ(textos[3], "ERRO no pedido 1: estoque travado");
    EXPECT_TRUE(textos[4].startsWith("Resumo: 0 pedido(s) liberado(s)")) << textos[4].toStdString();
    EXPECT_EQ(textos.mid(5),
              (QStringList{"1 registros processados", "Finalizando processamento automático"}));
    // The failed order keeps position B: its changes were undone.
    EXPECT_EQ(motor.banco.linhas("SELECT POSICAO FROM PCPEDC"), QStringList{"B"});
}

TEST(ExecucaoAutomatica, FalhaNaPesquisaVaiParaOLog) {
    // Dropping PCUSUARI makes the search itself fail, so no order line is written, only the error
    // between the opening and closing lines.
    MotorTeste motor(cadastros() + pedido(1) + "DROP TABLE PCUSUARI;");
    EXPECT_EQ(executar(), TResultadoExecucao::Falhou);
    const QStringList textos = motor.tela.textos();
    ASSERT_EQ(textos.size(), 3);
    EXPECT_EQ(textos[0], "Iniciando processamento automático");
    EXPECT_TRUE(textos[1].startsWith("ERRO: ")) << textos[1].toStdString();
    EXPECT_TRUE(textos[1].contains("PCUSUARI", Qt::CaseInsensitive));
    EXPECT_EQ(textos[2], "Finalizando processamento automático");
}
