#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/MotorTeste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Fixtura;

namespace {

const QString colunasAntes = "VLTOTALANTES, VLTABELAANTES, VLATENDANTES, VLCUSTOREPANTES, "
                             "VLCUSTOCONTANTES, VLCUSTOREALANTES, VLCUSTOFINANTES, "
                             "NUMITENSANTES, TOTPESOANTES";
const QString colunasDepois = "VLTOTALDEPOIS, VLTABELADEPOIS, VLATENDDEPOIS, VLCUSTOREPDEPOIS, "
                              "VLCUSTOCONTDEPOIS, VLCUSTOREALDEPOIS, VLCUSTOFINDEPOIS, "
                              "NUMITENSDEPOIS, TOTPESODEPOIS";

// Order 1: two items, header totals from the items, but NUMITENS stored as 5.
QString pedidoComItens() {
    return cadastros() + pedido(1) + item(1, 2, 4, 10) + item(1, 1, 3, 20) + estoque(1, 100, 10) +
           estoque(2, 50, 0, 5, 2) + totaisCabecalho() +
           "UPDATE PCPEDC SET NUMITENS = 5 WHERE NUMPED = 1;";
}

void inserirLogAntigo(const BancoTeste& banco, const QString& data, double numero, double usuario,
                      double valor) {
    banco.executar(QString("INSERT INTO KZINTEGRACAOORVALOGC (NUMPED, DATA, CODUSUARIO, "
                           "VLTOTALANTES, VLTOTALDEPOIS, CORTE) VALUES (%1, '%2', %3, %4, %4, "
                           "'N')")
                       .arg(numero)
                       .arg(data)
                       .arg(usuario)
                       .arg(valor));
}

} // namespace

// The release's own log: the header's totals before and after, and the items as the order's
// reservation leaves the stock (in ascending quantity), without touching earlier releases.
void liberar() {
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, 1234));
}

TEST(LogPedido, ValoresAntesEDepoisENaoTocaLiberacoesAnteriores) {
    MotorTeste motor(pedidoComItens());
    inserirLogAntigo(motor.banco, "2026-01-02 08:00:00", 1, 3, 999);
    const QStringList anterior = motor.banco.linhas("SELECT * FROM KZINTEGRACAOORVALOGC");
    liberar();
    EXPECT_EQ(motor.banco.linhas("SELECT " + colunasAntes + ", " + colunasDepois +
                                 ", CORTE, TRUNC(DATA) = TRUNC(SYSDATE) "
                                 "FROM KZINTEGRACAOORVALOGC WHERE CODUSUARIO = 7"),
              QStringList{"100|107|100|50|60|70|80|5|1.1|100|107|100|50|60|70|80|5|1.1|N|1"});
    EXPECT_EQ(motor.banco.linhas("SELECT * FROM KZINTEGRACAOORVALOGC WHERE CODUSUARIO = 3"),
              anterior);
}

TEST(LogPedido, ItensComOEstoqueQueAReservaDeixaEmOrdemDeQuantidade) {
    MotorTeste motor(pedidoComItens() + item(1, 3, 1, 5)); // product 3 has no stock row
    liberar();
    EXPECT_EQ(motor.banco.linhas("SELECT NUMPED, CODPROD, QTPEDANTES, QTPEDDEPOIS, PVENDAPED, "
                                 "PTABELAPED, VLCUSTOREPPED, VLCUSTOCONTPED, VLCUSTOREALPED, "
                                 "VLCUSTOFINPED, QTESTGER, QTRESERV, QTBLOQUEADA, QTPENDENTE, "
                                 "QTINDENIZ, QTDISPONIVEL FROM KZINTEGRACAOORVALOGI ORDER BY "
                                 "QTPEDANTES"),
              (QStringList{"1|1|3|3|20|21|10|12|14|16|100|13|0|0|1|87",
                           "1|2|4|4|10|11|5|6|7|8|50|4|5|2|1|41"}));
}

// The item read of order 1 as the release's rules write it, read again after the run: what the
// item log of an order released without a cut must hold, each figure at the log's 3 decimals.
const QString itensComoOLogGrava =
    "SELECT CODPROD, ROUND(QT, 3), ROUND(QT, 3), ROUND(PVENDA, 3), ROUND(PTABELA, 3), "
    "ROUND(VLCUSTOREP, 3), ROUND(VLCUSTOCONT, 3), ROUND(VLCUSTOREAL, 3), ROUND(VLCUSTOFIN, 3), "
    "ROUND(QTESTGER, 3), ROUND(QTRESERV, 3), ROUND(QTBLOQUEADA, 3), ROUND(QTPENDENTE, 3), "
    "ROUND(QTINDENIZ, 3), ROUND(NVL(ESTDISP, 0), 3) FROM ("
    "SELECT PCPEDI.CODPROD, PCPEDI.QT, PCPEDI.PVENDA, NVL(PCPEDI.PTABELA, 0) AS PTABELA, "
    "NVL(PCPEDI.VLCUSTOREP, 0) AS VLCUSTOREP, NVL(PCPEDI.VLCUSTOCONT, 0) AS VLCUSTOCONT, "
    "NVL(PCPEDI.VLCUSTOREAL, 0) AS VLCUSTOREAL, NVL(PCPEDI.VLCUSTOFIN, 0) AS VLCUSTOFIN, "
    "NVL(PCEST.QTESTGER, 0) AS QTESTGER, NVL(PCEST.QTRESERV, 0) AS QTRESERV, "
    "NVL(PCEST.QTBLOQUEADA, 0) AS QTBLOQUEADA, NVL(PCEST.QTPENDENTE, 0) AS QTPENDENTE, "
    "NVL(PCEST.QTINDENIZ, 0) AS QTINDENIZ, "
    "(PCEST.QTESTGER - NVL(PCEST.QTRESERV,0) - NVL(PCEST.QTBLOQUEADA,0)) ESTDISP, "
    "NVL(PCPEDI.NUMSEQ, 1) AS NUMSEQ "
    "FROM PCPEDC JOIN PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED "
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL AND PCEST.CODPROD = PCPEDI.CODPROD "
    "WHERE PCPEDC.NUMPED = 1) LIDOS ORDER BY CODPROD";

// The database lowers product 2's stock when product 1 is reserved: the item log of an order
// released without a cut shows the stock as the database holds it after the order's
// reservation, not as the order read it before, and holds what the item read gives then.
// Figures with a fourth decimal are logged at three; nulls as 0; an item without a stock row is
// not logged.
TEST(LogPedido, SemCorteOsItensSaoLidosDoBancoDepoisDaReserva) {
    const QString reacao = BackendTeste::gatilhoReacao(
        "reage", "AFTER UPDATE ON PCEST",
        "NEW.CODPROD = 1 AND NEW.QTRESERV > COALESCE(OLD.QTRESERV, 0)",
        "UPDATE PCEST SET QTESTGER = QTESTGER - 7.125 WHERE CODPROD = 2;");
    MotorTeste motor(cadastros() + pedido(1) + item(1, 2, 4.25, 10.124) + item(1, 1, 3.125, 20) +
                     item(1, 3, 1, 5) + item(1, 4, 2, 1) + estoque(1, 100.5, 10.25) +
                     estoque(2, 50, 0, 5, 2) + estoque(4, nulo, nulo, nulo, nulo) +
                     "UPDATE PCPEDI SET PTABELA = NULL, QT = 2.0004 WHERE CODPROD = 4;" +
                     totaisCabecalho() + reacao);
    liberar();
    const QString log = "SELECT CODPROD, QTPEDANTES, QTPEDDEPOIS, PVENDAPED, PTABELAPED, "
                        "VLCUSTOREPPED, VLCUSTOCONTPED, VLCUSTOREALPED, VLCUSTOFINPED, QTESTGER, "
                        "QTRESERV, QTBLOQUEADA, QTPENDENTE, QTINDENIZ, QTDISPONIVEL "
                        "FROM KZINTEGRACAOORVALOGI ORDER BY CODPROD";
    EXPECT_EQ(motor.banco.linhas(log),
              (QStringList{"1|3.125|3.125|20|21|10|12|14|16|100.5|13.375|0|0|1|87.125",
                           "2|4.25|4.25|10.124|11.124|5.062|6.074|7.087|8.099|42.875|4.25|5|2|1|"
                           "33.625",
                           "4|2|2|1|0|0.5|0.6|0.7|0.8|0|2|0|0|1|0"}));
    EXPECT_EQ(motor.banco.linhas(log), motor.banco.linhas(itensComoOLogGrava));
    EXPECT_EQ(motor.banco.valor("SELECT CORTE FROM KZINTEGRACAOORVALOGC").toString(), "N");
}

TEST(LogPedido, ComCorteMarcaOPedidoEGravaOsItensAntesEDepois) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 2, 4, 10) + item(1, 1, 3, 20) +
                     estoque(1, 100, 99) + estoque(2, 50) + totaisCabecalho());
    liberar();
    EXPECT_EQ(motor.banco.valor("SELECT CORTE FROM KZINTEGRACAOORVALOGC").toString(), "S");
    EXPECT_EQ(motor.banco.linhas("SELECT CODPROD, QTPEDANTES, QTPEDDEPOIS FROM "
                                 "KZINTEGRACAOORVALOGI ORDER BY CODPROD"),
              (QStringList{"1|3|1", "2|4|4"}));
}

// The largest stock the ERP's column holds: the order is released and its item logged with it
// (a log column narrower than the ERP's failed every order of such a product, on every run).
// The figure is compared to the unit: the engine's rounding to six decimals leaves a binary
// residue on a number of fourteen digits.
TEST(LogPedido, EstoqueDoTamanhoDaColunaDoErpELiberadoERegistrado) {
    MotorTeste motor(cadastros() + pedido(1) + item(1, 1, 10, 2) +
                     estoque(1, 99999999999999, 99999999999000, 0, 0) + totaisCabecalho());
    PesquisarPedidos(dataAprovacao, dataAprovacao, 0, 0, 0);
    ASSERT_TRUE(LiberarPedidos(TUsuario::PorMatricula(*BDWinthor, 7), false, 1234));
    EXPECT_EQ(motor.banco.valor("SELECT POSICAO FROM PCPEDC").toString(), "L")
        << motor.tela.textos().join('\n').toStdString();
    EXPECT_EQ(
        motor.banco.linhas("SELECT ROUND(QTESTGER) = 99999999999999, QTRESERV = 99999999999010 "
                           "FROM KZINTEGRACAOORVALOGI"),
        QStringList{"1|1"});
    EXPECT_EQ(motor.banco.linhas("SELECT QTRESERV = 99999999999010 FROM PCEST"), QStringList{"1"});
}

TEST(LogConsulta, FiltrosEOrdem) {
    MotorTeste motor(cadastros() + pedido(1) + pedido(2) + pedido(3) +
                     "UPDATE PCPEDC SET CODCLI = 2 WHERE NUMPED = 2;"
                     "UPDATE PCPEDC SET CODUSUR = 2 WHERE NUMPED = 3;");
    inserirLogAntigo(motor.banco, "2026-03-10 18:00:00", 1, 7, 1);
    inserirLogAntigo(motor.banco, "2026-03-10 00:00:00", 2, 7, 2);
    inserirLogAntigo(motor.banco, "2026-03-09 23:59:59", 3, 8, 3);
    inserirLogAntigo(motor.banco, "2026-03-11 00:00:01", 1, 7, 4);
    inserirLogAntigo(motor.banco, "2026-03-10 12:00:00", 99, 7, 5); // order header gone
    const QDate dia = dataAprovacao;
    const struct {
        QDate inicial, final_;
        double numero, cliente, rca;
        QStringList valores; // VLTOTALANTES, in the result's order
    } casos[] = {
        {dia, dia, 0, 0, 0, {"2", "1"}},
        {dia.addDays(-1), dia.addDays(1), 0, 0, 0, {"3", "2", "1", "4"}},
        {QDate(), QDate(), 0, 0, 0, {"3", "2", "1", "4"}},
        {dia, QDate(), 0, 0, 0, {"2", "1", "4"}},
        {QDate(), dia, 0, 0, 0, {"3", "2", "1"}},
        {QDate(), QDate(), 1, 0, 0, {"1", "4"}},
        {QDate(), QDate(), 0, 2, 0, {"2"}},
        {QDate(), QDate(), 0, 0, 2, {"3"}},
        {dia, dia, 3, 0, 0, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.inicial.toString(Qt::ISODate).toStdString() + " " +
                     caso.final_.toString(Qt::ISODate).toStdString());
        const TTabela log = motor.dmd.ConsultarLogPedidos(caso.inicial, caso.final_, caso.numero,
                                                          caso.cliente, caso.rca);
        QStringList valores;
        for (int linha = 0; linha < log.quantidadeLinhas(); ++linha)
            valores << TQuery::comoTexto(log.valor(linha, "VLTOTALANTES"));
        EXPECT_EQ(valores, caso.valores);
    }
    const TTabela anterior =
        motor.dmd.ConsultarLogPedidos(dia.addDays(-1), dia.addDays(-1), 0, 0, 0);
    EXPECT_EQ(TQuery::comoTexto(anterior.valor(0, "USUARIO")), "");
    EXPECT_EQ(TQuery::comoTexto(anterior.valor(0, "CLIENTE")), "CLIENTE UM");
    const TTabela doDia = motor.dmd.ConsultarLogPedidos(dia, dia, 1, 0, 0);
    EXPECT_EQ(TQuery::comoTexto(doDia.valor(0, "USUARIO")), "OPERADOR TESTE");
    EXPECT_EQ(doDia.colunas.size(), 25);
}

TEST(LogConsulta, ItensDeUmPedido) {
    MotorTeste motor(pedidoComItens() + pedido(2) + item(2, 5, 1, 1) + estoque(5, 9));
    liberar();
    const TTabela itens = motor.dmd.ConsultarLogItens(1);
    QStringList linhas;
    for (int linha = 0; linha < itens.quantidadeLinhas(); ++linha)
        linhas << TQuery::comoTexto(itens.valor(linha, "PRODUT")) + "|" +
                      TQuery::comoTexto(itens.valor(linha, "VLCUSTOFINPED"));
    EXPECT_EQ(linhas, (QStringList{"PRODUTO H|8", "PRODUTO I|16"}));
    EXPECT_EQ(motor.dmd.ConsultarLogItens(2).quantidadeLinhas(), 1);
    EXPECT_EQ(motor.dmd.ConsultarLogItens(3).quantidadeLinhas(), 0);
}

TEST(LogExecucao, LinhaComDataHoraLocal) {
    MotorTeste motor;
    motor.dmd.RegistrarLogExecucao("Iniciando processamento automático");
    ASSERT_EQ(motor.tela.linhas.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d: Iniciando "
                                   "processamento automático$")
                    .match(motor.tela.linhas[0])
                    .hasMatch())
        << motor.tela.linhas[0].toStdString();
    EXPECT_EQ(FormatarMomentoLog(QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9))),
              "04/03/2026 07:08:09");
}
