// The preview window ("Simular"), and database errors in the screens' handlers.
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "support/PrincipalTeste.h"
#include "ui/TGrade.h"
#include "ui/main/uFrmSimulacao.h"

#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

QString semEspacoFixo(QString texto) {
    return texto.replace(QChar(0x00A0), QLatin1Char(' '));
}

// Order 101 released as it is, 102 released after a cut of 6 of its 10 units of product 2,
// 103 cancelled (its one item cut whole), 104 no longer pending when the run reached it.
TResumoLiberacao resumoDeQuatroPedidos() {
    TResumoLiberacao resumo;
    resumo.liberados = 1;
    resumo.liberadosComCorte = 1;
    resumo.cancelados = 1;
    resumo.ignorados = 1;
    resumo.itensCortados = 2;
    resumo.valorCortado = 680.4 + 50;
    resumo.pedidos = {
        {101, 1, TDesfechoPedido::Liberado, {}, 0, {}},
        {102, 2, TDesfechoPedido::LiberadoComCorte, {{2, 10, 4, 6, 113.4, 680.4}}, 680.4, {}},
        {103, 1, TDesfechoPedido::Cancelado, {{3, 5, 0, 5, 10, 50}}, 50, {}},
        {104, 2, TDesfechoPedido::Ignorado, {}, 0, {}},
    };
    return resumo;
}

} // namespace

TEST(Simulacao, JanelaMostraCadaPedidoECadaItemCortadoComAsCoresDoCorte) {
    const TResumoLiberacao resumo = resumoDeQuatroPedidos();
    TFrmSimulacao janela(resumo);
    EXPECT_EQ(janela.windowTitle(), "Simulação da liberação");
    EXPECT_EQ(janela.findChild<QLabel*>(QStringLiteral("lblResumo"))->text(),
              FormatarResumoLiberacao(resumo));

    TGrade* grade = janela.grdSimulacao();
    EXPECT_EQ(semEspacoFixo(PrincipalTeste::linhas(grade).join(QLatin1Char('\n'))),
              "101|1|Liberado|||||||\n"
              "102|2|Liberado com corte|2|10|4|6|R$ 113,40|R$ 680,40|\n"
              "103|1|Cancelado|3|5|0|5|R$ 10,00|R$ 50,00|\n"
              "104|2|Ignorado (não está mais pendente)|||||||");
    const QAbstractItemModel* modelo = grade->visao()->model();
    const QColor cores[] = {Qt::blue, Qt::red, Qt::red, Qt::blue};
    for (int linha = 0; linha < 4; ++linha)
        EXPECT_EQ(modelo->index(linha, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
                  cores[linha])
            << linha;
    EXPECT_EQ(grade->textoResumo(0), "4");
    EXPECT_EQ(semEspacoFixo(grade->textoResumo(8)), "R$ 730,40");
    EXPECT_NE(janela.findChild<QPushButton*>(QStringLiteral("btnExportarSimulacao")), nullptr);
}

// A database error inside a handler reaches the default error box with the database's own
// message; the window stays as it was, ready for the next click. The click is emitted directly
// (no event loop around it), so only the handler's own guard can have caught the error.
TEST(Simulacao, ErroDoBancoNumTratadorVaiParaACaixaPadraoEAJanelaContinua) {
    PrincipalTeste t(Fixtura::cadastros() + Fixtura::pedido(101) + Fixtura::item(101, 1, 1, 1));
    t.janela->_irParaExecuaoManual();
    t.motor.banco.executar(QStringLiteral("DROP TABLE PCCLIENT;"));
    ModaisTeste modais;
    t.achar<QPushButton>(QStringLiteral("btnPesquisar"))->click();
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].icone, QMessageBox::Critical);
    EXPECT_TRUE(modais.vistas[0].texto.contains(QStringLiteral("PCCLIENT")))
        << modais.vistas[0].texto.toStdString();
    EXPECT_TRUE(t.janela->isVisible());
    EXPECT_TRUE(t.achar(QStringLiteral("btnPesquisar"))->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor left behind";
}
