#include "ui/main/uFrmSimulacao.h"

#include "ui/Campos.h"
#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui_uFrmSimulacao.h"

#include <QPushButton>
#include <QTableView>

namespace {

struct ColunaSimulacao {
    const char* titulo;
    TFormatoColuna formato;
    int largura;
};

using F = TFormatoColuna;
const ColunaSimulacao colunasSimulacao[] = {
    {"NÚM. PEDIDO", F::codigo, 104},      {"CÓD. CLIENTE", F::codigo, 98},
    {"RESULTADO", F::texto, 160},         {"CÓD. PRODUTO", F::codigo, 110},
    {"QTD. PEDIDA", F::quantidade, 95},   {"QTD. ATENDIDA", F::quantidade, 110},
    {"QTD. CORTADA", F::quantidade, 105}, {"P. VENDA", F::moeda, 100},
    {"VL. CORTE", F::moeda, 110},         {"MENSAGEM", F::texto, 300},
};
constexpr int quantidadeColunas = int(std::size(colunasSimulacao));
constexpr int colunaNumero = 0;
constexpr int colunaValorCorte = 8;

} // namespace

TModeloSimulacao::TModeloSimulacao(const TResumoLiberacao& resumo, QObject* dono)
    : QAbstractTableModel(dono) {
    for (const TPedidoLiberado& pedido : resumo.pedidos) {
        const QVariant desfecho = textoDesfecho(pedido.desfecho);
        const bool corte = pedido.desfecho == TDesfechoPedido::LiberadoComCorte ||
                           pedido.desfecho == TDesfechoPedido::Cancelado ||
                           pedido.desfecho == TDesfechoPedido::Falhou;
        const QVariant erro = pedido.erro.isEmpty() ? QVariant() : QVariant(pedido.erro);
        if (pedido.cortes.empty()) {
            linhas_.append(
                {{pedido.numero, pedido.cliente, desfecho, {}, {}, {}, {}, {}, {}, erro}, corte});
            continue;
        }
        for (const TItemCortado& item : pedido.cortes)
            linhas_.append({{pedido.numero, pedido.cliente, desfecho, item.produto,
                             item.quantidadeOriginal, item.quantidadeServida,
                             item.quantidadeCortada, item.precoVenda, item.valorCortado, erro},
                            corte});
    }
}

QString TModeloSimulacao::textoDesfecho(TDesfechoPedido desfecho) {
    return TextoDesfecho(desfecho);
}

int TModeloSimulacao::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(linhas_.size());
}

int TModeloSimulacao::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : quantidadeColunas;
}

QVariant TModeloSimulacao::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= linhas_.size())
        return {};
    const Linha& linha = linhas_[indice.row()];
    const ColunaSimulacao& coluna = colunasSimulacao[indice.column()];
    switch (papel) {
    case Qt::DisplayRole:
        return TColunasGrade::formatar(linha.valores[indice.column()], coluna.formato);
    case Qt::EditRole:
        return linha.valores[indice.column()];
    case Qt::TextAlignmentRole:
        return coluna.formato == F::texto ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return (linha.corte ? styRepo.styComCorte : styRepo.stySemCorte).papel(papel);
    default:
        return {};
    }
}

QVariant TModeloSimulacao::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= quantidadeColunas)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (papel == Qt::DisplayRole)
        return QString::fromUtf8(colunasSimulacao[secao].titulo);
    if (papel == PapelFormatoColuna)
        return int(colunasSimulacao[secao].formato);
    return {};
}

TFrmSimulacao::TFrmSimulacao(const TResumoLiberacao& resumo, QWidget* pai)
    : QDialog(pai), ui(std::make_unique<Ui::TFrmSimulacao>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Campos::aplicarAparenciaJanela(this);
    ui->lblResumo->setText(FormatarResumoLiberacao(resumo));

    modelo_ = new TModeloSimulacao(resumo, this);
    TGrade* grade = ui->grdSimulacao;
    grade->definirModelo(modelo_);
    grade->visao()->setObjectName(QStringLiteral("grdSimulacaoDBTableView1"));
    grade->visao()->setItemDelegate(new TDelegadoGrade(grade->visao()));
    for (int coluna = 0; coluna < quantidadeColunas; ++coluna)
        grade->definirLarguraColuna(coluna, colunasSimulacao[coluna].largura);
    grade->definirResumo(colunaNumero, TGrade::Resumo::contagem);
    grade->definirResumo(colunaValorCorte, TGrade::Resumo::soma, QStringLiteral("R$ %1;-R$ %1"), 2);

    connect(ui->btnExportarSimulacao, &QPushButton::clicked, grade, &TGrade::exportar);
    connect(ui->btnFecharSimulacao, &QPushButton::clicked, this, &QDialog::accept);
    if (pai)
        move(pai->geometry().center() - rect().center());
}

TFrmSimulacao::~TFrmSimulacao() = default;

TGrade* TFrmSimulacao::grdSimulacao() const {
    return ui->grdSimulacao;
}
