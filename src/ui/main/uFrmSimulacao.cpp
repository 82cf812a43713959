/*
 * Turns a release summary into the rows of the preview dialog and wires that dialog's grid, export
 * and cut-explanation controls. TModeloSimulacao adds a row per order, or a row per cut item, and
 * appends to explicacoes_ once per added row, so a grid row number is also an index into that
 * list. TFrmSimulacao builds the model, hands it to the grid along with the column totals, and
 * keeps "explain" enabled only on rows that carry an explanation. Both that button and a double
 * click open TFrmExplicacaoCorte for the current row's order.
 */
#include "ui/main/uFrmSimulacao.h"

#include "ui/Campos.h"
#include "ui/Grade.h"
#include "ui/main/ArquivoSalvo.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui/main/uFrmExplicacaoCorte.h"
#include "ui_uFrmSimulacao.h"

#include <QPushButton>
#include <QTableView>

namespace {

using F = TFormatoColuna;
// The cut's value before the unit price, so that it and its sum are in sight at the window's
// normal size.
const QList<TColunaTabela> colunasSimulacao = {
    {"NÚM. PEDIDO", F::codigo, 104},
    {"CÓD. CLIENTE", F::codigo, 98},
    {"RESULTADO", F::texto, 150},
    {"CÓD. PRODUTO", F::codigo, 105},
    {"PRODUTO", F::texto, 200},
    {"QTD. PEDIDA", F::quantidade, 95},
    {"QTD. ATENDIDA", F::quantidade, 110},
    {"QTD. CORTADA", F::quantidade, 105},
    {"VL. CORTE", F::moeda, 110},
    {"P. VENDA", F::moeda, 100},
    {"MENSAGEM", F::texto, 300},
    {"EXPLICAÇÃO DO CORTE", F::texto, 600},
};
// Indexes into colunasSimulacao: 0 is "NÚM. PEDIDO" and 8 is "VL. CORTE". Reordering the list
// moves the totals and the order lookup unless these numbers change with it.
constexpr int colunaNumero = 0;
constexpr int colunaValorCorte = 8;

} // namespace

TModeloSimulacao::TModeloSimulacao(const TResumoLiberacao& resumo, QObject* dono)
    : TModeloTabela(colunasSimulacao, dono) {
    for (const TPedidoLiberado& pedido : resumo.pedidos) {
        const QVariant desfecho = textoDesfecho(pedido.desfecho);
        // Given to acrescentar with every row: true for orders released with cuts, cancelled or
        // failed, and false for the other outcomes.
        const bool corte = pedido.desfecho == TDesfechoPedido::LiberadoComCorte ||
                           pedido.desfecho == TDesfechoPedido::Cancelado ||
                           pedido.desfecho == TDesfechoPedido::Falhou;
        // An empty error becomes a null QVariant, so the message cell holds no value instead of an
        // empty string.
        const QVariant erro = pedido.erro.isEmpty() ? QVariant() : QVariant(pedido.erro);
        // An order with no cuts takes a single row with blank product columns. Its nullopt keeps
        // explicacoes_ in step with the rows.
        if (pedido.cortes.empty()) {
            acrescentar({pedido.numero, pedido.cliente, desfecho, {}, {}, {}, {}, {}, {}, {}, erro},
                        corte);
            explicacoes_.append(std::nullopt);
            continue;
        }
        // The order's columns repeat on each cut row. An order with 3 cut items adds 3 rows and 3
        // explanations.
        for (const TItemCortado& item : pedido.cortes) {
            acrescentar({pedido.numero, pedido.cliente, desfecho, item.produto, item.descricao,
                         item.quantidadeOriginal, item.quantidadeServida, item.quantidadeCortada,
                         item.valorCortado, item.precoVenda, erro,
                         FormatarExplicacaoCorte(item.explicacao)},
                        corte);
            explicacoes_.append(item.explicacao);
        }
    }
}

QString TModeloSimulacao::textoDesfecho(TDesfechoPedido desfecho) {
    return TextoDesfecho(desfecho);
}

std::optional<TExplicacaoCorte> TModeloSimulacao::explicacao(int linha) const {
    // Any row outside the list, such as -1 when the grid has no current row, gives nullopt.
    return linha >= 0 && linha < explicacoes_.size() ? explicacoes_[linha] : std::nullopt;
}

double TModeloSimulacao::pedido(int linha) const {
    // Reads the order number stored in column 0 of that row.
    return index(linha, colunaNumero).data(Qt::EditRole).toDouble();
}

TFrmSimulacao::TFrmSimulacao(const TResumoLiberacao& resumo, QWidget* pai)
    : QDialog(pai), ui(std::make_unique<Ui::TFrmSimulacao>()) {
    ui->setupUi(this);
    // Title, system menu, maximize and close are kept; no minimize button is requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Campos::aplicarAparenciaJanela(this);
    ui->lblResumo->setText(FormatarResumoLiberacao(resumo));

    // The dialog is the model's parent, so the model lives exactly as long as the dialog.
    modelo_ = new TModeloSimulacao(resumo, this);
    TGrade* grade = ui->grdSimulacao;
    modelo_->aplicarEm(grade);
    // The explanation, the longest text, takes the room a larger window gives.
    grade->definirColunaElastica(modelo_->columnCount() - 1);
    grade->visao()->setObjectName(QStringLiteral("grdSimulacaoDBTableView1"));
    // An order with cuts takes a line per cut item: the count is of orders.
    grade->definirResumo(colunaNumero, TGrade::Resumo::distintos);
    // The format has a positive and a negative part and uses 2 decimals.
    grade->definirResumo(colunaValorCorte, TGrade::Resumo::soma, QStringLiteral("R$ %1;-R$ %1"), 2);

    connect(ui->btnExportarSimulacao, &QPushButton::clicked, grade, &TGrade::exportar);
    grade->definirNomeExportacao(QStringLiteral("Simulação"));
    grade->controlarBotaoExportar(ui->btnExportarSimulacao);
    // Between the buttons on the left and "Fechar" on the right.
    ui->layoutBotoes->insertWidget(2, novoRotuloArquivoSalvo(grade, this), 1);
    connect(ui->btnFecharSimulacao, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnExplicarCorte, &QPushButton::clicked, this,
            &TFrmSimulacao::btnExplicarCorteClick);
    connect(grade, &TGrade::duploClique, this, &TFrmSimulacao::btnExplicarCorteClick);
    // Only a cut line has an explanation to open.
    const auto explicacaoNaLinha = [this](int linha) {
        ui->btnExplicarCorte->setEnabled(modelo_->explicacao(linha).has_value());
    };
    connect(grade, &TGrade::linhaAtualAlterada, this, explicacaoNaLinha);
    // The signal only fires on a change, so the starting row sets the button's initial state.
    explicacaoNaLinha(grade->linhaAtual());
    Campos::posicionarSobre(this, pai);
}

TFrmSimulacao::~TFrmSimulacao() = default;

TGrade* TFrmSimulacao::grdSimulacao() const {
    return ui->grdSimulacao;
}

void TFrmSimulacao::btnExplicarCorteClick() {
    const int linha = ui->grdSimulacao->linhaAtual();
    const std::optional<TExplicacaoCorte> explicacao = modelo_->explicacao(linha);
    // A double click reaches this handler on any row, even though the button is disabled, so rows
    // without a cut stop here.
    if (!explicacao)
        return;
    // The single explanation is wrapped in a list; exec keeps the window modal until it is closed.
    TFrmExplicacaoCorte janela(modelo_->pedido(linha), {*explicacao}, this);
    janela.exec();
}
