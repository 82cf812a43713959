/*
 * Dialog that explains, for one order, why each product was cut. For every product it writes one
 * sentence into a label and adds rows to a grid: one row per earlier order that reserved the
 * product, or a single row when there was none. The grid can be exported, and texto returns the
 * label's sentences.
 */
#include "ui/main/uFrmExplicacaoCorte.h"

#include "ui/Campos.h"
#include "ui/Grade.h"
#include "ui/main/ModeloTabela.h"
#include "ui_uFrmExplicacaoCorte.h"

#include <QPushButton>
#include <QTableView>

namespace {

using F = TFormatoColuna;
// Thirteen columns: the ten values shared by each product's rows, then the earlier order, its
// reserved quantity, and what was left for this order.
const QList<TColunaTabela> colunasExplicacao = {
    {"NÚM. PEDIDO", F::codigo, 100},
    {"CÓD. PRODUTO", F::codigo, 100},
    {"QTD. PEDIDA", F::quantidade, 90},
    {"QTD. ATENDIDA", F::quantidade, 100},
    {"QTD. CORTADA", F::quantidade, 100},
    {"ESTOQUE GERENCIAL", F::quantidade, 130},
    {"BLOQUEADO", F::quantidade, 90},
    {"PENDENTE", F::quantidade, 90},
    {"RESERVADO ANTES DA EXECUÇÃO", F::quantidade, 190},
    {"RESERVADO NESTA EXECUÇÃO", F::quantidade, 180},
    {"PEDIDO ANTERIOR", F::codigo, 120},
    {"QTD. RESERVADA PELO PEDIDO ANTERIOR", F::quantidade, 240},
    {"DISPONÍVEL PARA ESTE PEDIDO", F::quantidade, 190},
};

} // namespace

TFrmExplicacaoCorte::TFrmExplicacaoCorte(double pedido,
                                         const std::vector<TExplicacaoCorte>& explicacoes,
                                         QWidget* pai)
    : QDialog(pai), ui(std::make_unique<Ui::TFrmExplicacaoCorte>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Campos::aplicarAparenciaJanela(this);
    setWindowTitle(
        QStringLiteral("Explicação do corte: pedido %1").arg(FormatarQuantidade(pedido)));
    // The table model is owned by the dialog.
    modelo_ = new TModeloTabela(colunasExplicacao, this);
    QStringList frases;
    for (const TExplicacaoCorte& e : explicacoes) {
        // Quantities of the product, not numbers of orders.
        frases << QStringLiteral("Produto %1 (quantidade pedida %2, atendida %3, cortada %4): %5.")
                      .arg(FormatarQuantidade(e.produto), FormatarQuantidade(e.quantidadePedida),
                           FormatarQuantidade(e.quantidadeServida),
                           FormatarQuantidade(e.quantidadeCortada), FormatarExplicacaoCorte(e));
        // These ten values repeat on every row of a product. Their order must match the first ten
        // columns.
        const QList<QVariant> comuns = {pedido,
                                        e.produto,
                                        e.quantidadePedida,
                                        e.quantidadeServida,
                                        e.quantidadeCortada,
                                        e.estoqueGerencial,
                                        e.estoqueBloqueado,
                                        e.estoquePendente,
                                        e.reservadoAntes,
                                        e.reservadoExecucao};
        // Without earlier reservations, the product still gets one row, with the two earlier-order
        // cells empty.
        if (e.anteriores.empty())
            modelo_->acrescentar(comuns + QList<QVariant>{{}, {}, e.disponivel}, true);
        // A product that two earlier orders reserved gives two rows with the same first ten
        // values, one per earlier order.
        for (const TReservaAnterior& anterior : e.anteriores)
            modelo_->acrescentar(
                comuns + QList<QVariant>{anterior.pedido, anterior.quantidade, e.disponivel}, true);
    }
    ui->lblExplicacao->setText(frases.join(QLatin1Char('\n')));
    modelo_->aplicarEm(ui->grdExplicacao);
    ui->grdExplicacao->visao()->setObjectName(QStringLiteral("grdExplicacaoDBTableView1"));
    // The count under the first column counts rows, so a product with several earlier orders
    // counts more than once.
    ui->grdExplicacao->definirResumo(0, TGrade::Resumo::contagem);
    connect(ui->btnExportarExplicacao, &QPushButton::clicked, ui->grdExplicacao, &TGrade::exportar);
    ui->grdExplicacao->definirNomeExportacao(QStringLiteral("Explicação do corte"));
    ui->grdExplicacao->controlarBotaoExportar(ui->btnExportarExplicacao);
    connect(ui->btnFecharExplicacao, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog is placed over its parent only after its contents are filled in.
    Campos::posicionarSobre(this, pai);
}

TFrmExplicacaoCorte::~TFrmExplicacaoCorte() = default;

TGrade* TFrmExplicacaoCorte::grdExplicacao() const {
    return ui->grdExplicacao;
}

QString TFrmExplicacaoCorte::texto() const {
    return ui->lblExplicacao->text();
}
