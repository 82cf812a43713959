/*
 * Manual release page: checks the date range, searches orders with optional order, customer and
 * RCA filters, shows the results and releases them. The grid binds to DmdBD's search data source,
 * and its columns and totals exist only when DmdBD is set. The page installs a style callback on
 * that data source that colours each row by SEM_ESTOQUE, and its destructor removes it so the data
 * source never calls into a destroyed page. A release turns off the buttons, shows the progress
 * bar, calls LiberarPedidos and then searches again so the grid shows what is still pending.
 */
#include "ui/main/uTelaExecucaoManual.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "ui/TGrade.h"
#include "ui/lookup/TButtonEdit.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/main/uCamposPrincipal.h"
#include "ui/main/uColunasGrade.h"
#include "ui/main/uDesenhosPrincipal.h"
#include "ui/main/uEstilosPrincipal.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/messages/UMensagem.h"
#include "ui_uTelaExecucaoManual.h"

#include <QTableView>

#include <QApplication>

namespace {

// Serves as the grid view's own object name and as the start of every column's name.
const QString prefixo = QStringLiteral("grdPedidosDBTableView1");

QList<TColunaGrade> colunasPedidos() {
    using F = TFormatoColuna;
    // Each column's name is the prefix plus the field, so "NUMPED" becomes
    // "grdPedidosDBTableView1NUMPED". An empty title and a width of 0 are passed on unchanged.
    auto coluna = [](const char* campo, F formato, const char* titulo = "", int largura = 0,
                     bool oculta = false) {
        const QString nome = QString::fromLatin1(campo);
        return TColunaGrade{prefixo + nome, nome,  formato, QString::fromUtf8(titulo),
                            largura,        oculta};
    };
    // SEM_ESTOQUE is listed but hidden. The row colour reads it from the query instead.
    return {
        coluna("CODFILIAL", F::texto, "", 85),
        coluna("DATA", F::dataHora, "DT. PEDIDO"),
        coluna("DTLIBERAORVA", F::dataHora, "DT. LIBERA ORVA", 160),
        coluna("NUMPED", F::codigo, "", 104),
        coluna("VLTOTAL", F::moeda, "", 130),
        coluna("CODCLI", F::codigo, "", 98),
        coluna("CLIENTE", F::texto, "", 200),
        coluna("CODUSUR", F::codigo, "", 69),
        coluna("NOME", F::texto, "", 160),
        coluna("SEM_ESTOQUE", F::quantidade, "", 0, true),
    };
}

} // namespace

TTelaExecucaoManual::TTelaExecucaoManual(QWidget* pai)
    : QWidget(pai), ui(std::make_unique<Ui::TTelaExecucaoManual>()) {
    ui->setupUi(this);
    Campos::aplicarAparencia(this);
    // The order-number field accepts digits only.
    Campos::aceitarSoDigitos(ui->mskNumeroPedido);
    connect(ui->btnEdtCodCliente, &TButtonEdit::botaoClicado, this,
            &TTelaExecucaoManual::btnEdtCodClientePropertiesButtonClick);
    connect(ui->btnEdtCodCliente, &TButtonEdit::saiu, this,
            &TTelaExecucaoManual::btnEdtCodClienteExit);
    connect(ui->btnEdtCodRCA, &TButtonEdit::botaoClicado, this,
            &TTelaExecucaoManual::btnEdtCodRCAPropertiesButtonClick);
    connect(ui->btnEdtCodRCA, &TButtonEdit::saiu, this, &TTelaExecucaoManual::btnEdtCodRCAExit);

    ui->btnPesquisar->setIcon(Desenhos::pesquisar());
    ui->btnLiberarPedidosManual->setIcon(Desenhos::liberar());
    ui->btnVoltarMenu1->setIcon(Desenhos::voltar());
    pintarQuadradoLegenda(ui->quadradoSemEstoqueVermelho, Qt::red);
    pintarQuadradoLegenda(ui->quadradoSemEstoqueAzul, Qt::blue);

    connect(ui->btnPesquisar, &QPushButton::clicked, this, &TTelaExecucaoManual::_PesquisarManual);
    connect(ui->btnLiberarPedidosManual, &QPushButton::clicked, this,
            &TTelaExecucaoManual::btnLiberarPedidosManualClick);
    connect(ui->btnVoltarMenu1, &QPushButton::clicked, this, &TTelaExecucaoManual::voltarParaMenu);

    // When DmdBD is null the grid gets no columns, style or totals, and colunas_ stays null.
    if (DmdBD) {
        // The callback captures this, which is why the destructor must clear it.
        DmdBD->dsrPesquisaPedidos->definirEstilo([this](int linha, int papel) {
            return grdPedidosDBTableView1StylesGetContentStyle(linha, papel);
        });
        colunas_ = new TColunasGrade(DmdBD->dsrPesquisaPedidos, colunasPedidos(), this);
        colunas_->aplicarEm(ui->grdPedidos);
        ui->grdPedidos->visao()->setObjectName(prefixo);
        // The order count and the sum of VLTOTAL sit under their own columns, looked up by field
        // name.
        ui->grdPedidos->definirResumo(colunas_->coluna(QStringLiteral("NUMPED")),
                                      TGrade::Resumo::contagem);
        ui->grdPedidos->definirResumo(colunas_->coluna(QStringLiteral("VLTOTAL")),
                                      TGrade::Resumo::soma, QStringLiteral("R$ %1;-R$ %1"), 2);
    }
}

TTelaExecucaoManual::~TTelaExecucaoManual() {
    // Clearing here leaves the data source with no style that points at this page.
    if (DmdBD)
        DmdBD->dsrPesquisaPedidos->definirEstilo({});
}

// Both ends are set to the same day, so the first search covers only today.
void TTelaExecucaoManual::definirDatas(const QDate& hoje) {
    ui->dtLiberaPedidoInicial->definirData(hoje);
    ui->dtLiberaPedidoFinal->definirData(hoje);
}

QProgressBar* TTelaExecucaoManual::prgBar() const {
    return ui->prgBar;
}

void TTelaExecucaoManual::_PesquisarManual() {
    // The start date is checked before the end date, and focus goes to the first empty one.
    if (ui->dtLiberaPedidoInicial->vazio()) {
        TMsg::Alerta(QStringLiteral("Informe a data inicial"), QStringLiteral("Atenção"));
        ui->dtLiberaPedidoInicial->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ui->dtLiberaPedidoFinal->vazio()) {
        TMsg::Alerta(QStringLiteral("Informe a data final"), QStringLiteral("Atenção"));
        ui->dtLiberaPedidoFinal->setFocus(Qt::OtherFocusReason);
        return;
    }
    // All filters are read as Campos::valor returns them; the search only runs when both dates are
    // present.
    PesquisarPedidos(ui->dtLiberaPedidoInicial->data(), ui->dtLiberaPedidoFinal->data(),
                     Campos::valor(ui->mskNumeroPedido), Campos::valor(ui->btnEdtCodCliente),
                     Campos::valor(ui->btnEdtCodRCA));
}

QVariant TTelaExecucaoManual::grdPedidosDBTableView1StylesGetContentStyle(int linha,
                                                                          int papel) const {
    // Called only through the callback set in the constructor, which exists only while DmdBD is
    // set. The value is read from the query row with the same number as the grid row.
    const TQuery* pedidos = DmdBD->qryPesquisaPedidos;
    const double semEstoque = TQuery::comoDouble(
        pedidos->valor(linha, pedidos->indiceColuna(QStringLiteral("SEM_ESTOQUE"))));
    // A positive SEM_ESTOQUE selects the out-of-stock style, and zero or less selects the other.
    return (semEstoque > 0 ? styRepo.stySemEstoque : styRepo.styComEstoque).papel(papel);
}

void TTelaExecucaoManual::btnEdtCodClientePropertiesButtonClick() {
    SelecionarCodigo(TTipoConsulta::cliente, ui->btnEdtCodCliente, this);
}

void TTelaExecucaoManual::btnEdtCodClienteExit() {
    ValidarCodigo(TTipoConsulta::cliente, ui->btnEdtCodCliente, ui->edtDescricaoCliente,
                  QStringLiteral("Cliente não encontrado"));
}

void TTelaExecucaoManual::btnEdtCodRCAPropertiesButtonClick() {
    SelecionarCodigo(TTipoConsulta::rca, ui->btnEdtCodRCA, this);
}

void TTelaExecucaoManual::btnEdtCodRCAExit() {
    ValidarCodigo(TTipoConsulta::rca, ui->btnEdtCodRCA, ui->edtDescricaoRCA,
                  QStringLiteral("RCA não encontrado"));
}

void TTelaExecucaoManual::btnLiberarPedidosManualClick() {
    ui->prgBar->setVisible(true);
    // Lets the progress bar paint before the release blocks the event loop.
    QApplication::processEvents();
    habilitarBotoes(false);
    // The buttons come back whatever happens below, or the page would have no way out.
    struct Reabilitar {
        TTelaExecucaoManual* tela;
        ~Reabilitar() { tela->habilitarBotoes(true); }
    } reabilitar{this};

    // The success message appears only when LiberarPedidos returns true; nothing else is shown
    // here on false.
    if (LiberarPedidos(UsuarioLogado, false, CodigoRotina))
        TMsg::Sucesso(QStringLiteral("Pedidos liberados com sucesso"), QStringLiteral("Sucesso"));
    ui->prgBar->setVisible(false);
    QApplication::processEvents();
    // Runs whatever the outcome, so the grid drops the orders that were released; the dates are
    // checked again first.
    _PesquisarManual();
}

// Closing an open search when the page is shown stops a previous search's rows from appearing.
void TTelaExecucaoManual::tabExecucaoManualShow() {
    if (DmdBD && DmdBD->qryPesquisaPedidos->aberta())
        DmdBD->qryPesquisaPedidos->fechar();
    ui->prgBar->setVisible(false);
}

void TTelaExecucaoManual::habilitarBotoes(bool habilitar) {
    ui->btnPesquisar->setEnabled(habilitar);
    ui->btnVoltarMenu1->setEnabled(habilitar);
    ui->btnLiberarPedidosManual->setEnabled(habilitar);
}
