#include "ui/main/TelaExecucaoManual.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "ui/Campos.h"
#include "ui/Grade.h"
#include "ui/TratadorEventos.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/messages/UMensagem.h"
#include "ui_TelaExecucaoManual.h"

#include "engine/InterfaceTela.h"
#include "engine/ResumoLiberacao.h"
#include "ui/main/Ocupado.h"
#include "ui/main/uFrmSimulacao.h"

#include <QApplication>
#include <QProgressBar>
#include <QTableView>

namespace {

const QString prefixo = QStringLiteral("grdPedidosDBTableView1");

QString perguntaLiberacao(int pedidos) {
    return pedidos == 1
               ? QStringLiteral("Confirma a liberação do pedido listado?")
               : QStringLiteral("Confirma a liberação dos %1 pedidos listados?").arg(pedidos);
}

QList<TColunaGrade> colunasPedidos() {
    using F = TFormatoColuna;
    auto coluna = [](const char* campo, F formato, const char* titulo = "", int largura = 0,
                     bool oculta = false) {
        const QString nome = QString::fromLatin1(campo);
        return TColunaGrade{prefixo + nome, nome,  formato, QString::fromUtf8(titulo),
                            largura,        oculta};
    };
    return {
        coluna("CODFILIAL", F::texto, "", 85),
        coluna("DATA", F::dataHora, "DT. PEDIDO"),
        coluna("DTLIBERAORVA", F::dataHora, "DT. LIBERA ORVA", 160),
        coluna("NUMPED", F::codigo, "", 104),
        coluna("VLTOTAL", F::moeda, "", 102),
        coluna("CODCLI", F::codigo, "", 98),
        coluna("CLIENTE", F::texto, "", 200),
        coluna("CODUSUR", F::codigo, "", 69),
        coluna("NOME", F::texto, "", 160),
        coluna("SEM_ESTOQUE", F::quantidade, "", 0, true),
    };
}

} // namespace

TTelaExecucaoManual::TTelaExecucaoManual(QWidget* pai)
    : TPaginaTrabalho(pai), ui(std::make_unique<Ui::TTelaExecucaoManual>()) {
    ui->setupUi(this);
    Campos::aplicarAparencia(this);
    Campos::aceitarSoDigitos(ui->mskNumeroPedido);
    conectarCampoCodigo(ui->btnEdtCodCliente, this,
                        &TTelaExecucaoManual::btnEdtCodClientePropertiesButtonClick,
                        &TTelaExecucaoManual::btnEdtCodClienteExit);
    conectarCampoCodigo(ui->btnEdtCodRCA, this,
                        &TTelaExecucaoManual::btnEdtCodRCAPropertiesButtonClick,
                        &TTelaExecucaoManual::btnEdtCodRCAExit);

    ui->btnPesquisar->setIcon(Desenhos::pesquisar());
    ui->btnLiberarPedidosManual->setIcon(Desenhos::liberar());
    ui->btnSimular->setIcon(Desenhos::verItens());
    ui->btnVoltarMenu1->setIcon(Desenhos::voltar());
    pintarQuadradoLegenda(ui->quadradoSemEstoqueVermelho, Qt::red);
    pintarQuadradoLegenda(ui->quadradoSemEstoqueAzul, Qt::blue);

    conectarTratando(ui->btnPesquisar, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::_PesquisarManual);
    conectarTratando(ui->btnLiberarPedidosManual, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::btnLiberarPedidosManualClick);
    conectarTratando(ui->btnSimular, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::btnSimularClick);
    conectarTratando(ui->btnExportar, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::btnExportarClick);
    connect(ui->btnVoltarMenu1, &QPushButton::clicked, this, &TTelaExecucaoManual::voltarParaMenu);

    // Enter in a filter searches; any change of a filter makes the list out of date.
    for (QLineEdit* filtro : {static_cast<QLineEdit*>(ui->dtLiberaPedidoInicial),
                              static_cast<QLineEdit*>(ui->dtLiberaPedidoFinal), ui->mskNumeroPedido,
                              static_cast<QLineEdit*>(ui->btnEdtCodCliente),
                              static_cast<QLineEdit*>(ui->btnEdtCodRCA)}) {
        Campos::pesquisarAoTeclarEnter(filtro, [this] { _PesquisarManual(); });
        connect(filtro, &QLineEdit::textChanged, this, &TTelaExecucaoManual::marcarDesatualizada);
    }

    if (DmdBD) {
        DmdBD->dsrPesquisaPedidos->definirEstilo([this](int linha, int papel) {
            return grdPedidosDBTableView1StylesGetContentStyle(linha, papel);
        });
        colunas_ = new TColunasGrade(DmdBD->dsrPesquisaPedidos, colunasPedidos(), this);
        colunas_->aplicarEm(ui->grdPedidos);
        ui->grdPedidos->visao()->setObjectName(prefixo);
        ui->grdPedidos->definirNomeExportacao(QStringLiteral("Pedidos pendentes"));
        ui->grdPedidos->controlarBotaoExportar(ui->btnExportar);
        ui->grdPedidos->definirResumo(colunas_->coluna(QStringLiteral("NUMPED")),
                                      TGrade::Resumo::contagem);
        ui->grdPedidos->definirResumo(colunas_->coluna(QStringLiteral("VLTOTAL")),
                                      TGrade::Resumo::soma, QStringLiteral("R$ %1;-R$ %1"), 2);
    }
}

TTelaExecucaoManual::~TTelaExecucaoManual() {
    if (DmdBD)
        DmdBD->dsrPesquisaPedidos->definirEstilo({});
}

void TTelaExecucaoManual::definirDatas(const QDate& hoje) {
    ui->dtLiberaPedidoInicial->definirData(hoje);
    ui->dtLiberaPedidoFinal->definirData(hoje);
}

QProgressBar* TTelaExecucaoManual::prgBar() const {
    return ui->prgBar;
}

TGrade* TTelaExecucaoManual::grdPedidos() const {
    return ui->grdPedidos;
}

void TTelaExecucaoManual::_PesquisarManual() {
    pesquisar();
}

// False when the dates were refused (the operator has been told why).
bool TTelaExecucaoManual::pesquisar() {
    if (!Campos::conferirPeriodo(ui->dtLiberaPedidoInicial, ui->dtLiberaPedidoFinal))
        return false;
    const TOcupado ocupado(ui->lblStatus);
    PesquisarPedidos(ui->dtLiberaPedidoInicial->data(), ui->dtLiberaPedidoFinal->data(),
                     Campos::valor(ui->mskNumeroPedido), Campos::valor(ui->btnEdtCodCliente),
                     Campos::valor(ui->btnEdtCodRCA));
    listaDesatualizada_ = false;
    return true;
}

// A run takes the list the filters select now: with no list, or one the filters no longer
// match, it searches again first. False when the dates were refused.
bool TTelaExecucaoManual::listaAtualizada() {
    if (!listaDesatualizada_ && DmdBD->qryPesquisaPedidos->aberta())
        return true;
    return pesquisar();
}

void TTelaExecucaoManual::marcarDesatualizada() {
    if (DmdBD && DmdBD->qryPesquisaPedidos->aberta())
        listaDesatualizada_ = true;
}

QVariant TTelaExecucaoManual::grdPedidosDBTableView1StylesGetContentStyle(int linha,
                                                                          int papel) const {
    const TQuery* pedidos = DmdBD->qryPesquisaPedidos;
    const double semEstoque = TQuery::comoDouble(
        pedidos->valor(linha, pedidos->indiceColuna(QStringLiteral("SEM_ESTOQUE"))));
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
    if (!listaAtualizada())
        return;
    const int pedidos = DmdBD->qryPesquisaPedidos->quantidadeLinhas();
    if (pedidos == 0)
        return;
    if (TMsg::Pergunta(perguntaLiberacao(pedidos), QStringLiteral("Confirmação"), true) !=
        RespostaSim)
        return;

    ui->prgBar->setValue(0);
    ui->prgBar->setVisible(true);
    comControlesBloqueados([this] {
        QApplication::processEvents();
        TResumoLiberacao resumo;
        const bool confirmado = LiberarPedidos(UsuarioLogado, false, CodigoRotina, resumo);
        // The window is closing: it goes as soon as this run has stopped, without more
        // dialogs.
        const bool fechando = TelaExecucao && TelaExecucao->pararSolicitado();
        emExecucao_ = false;
        emit execucaoTerminada();
        if (fechando)
            return;
        if (confirmado)
            TMsg::Sucesso(QStringLiteral("Pedidos liberados com sucesso\r\r") +
                              FormatarResumoLiberacao(resumo),
                          QStringLiteral("Sucesso"));
        ui->prgBar->setVisible(false);
        QApplication::processEvents();
        pesquisar();
    });
}

// The whole release run as "Liberar pedidos" would do it, rolled back at the end; its outcome
// per order in the preview window.
void TTelaExecucaoManual::btnSimularClick() {
    if (!listaAtualizada() || DmdBD->qryPesquisaPedidos->quantidadeLinhas() == 0)
        return;
    TResumoLiberacao resumo;
    comControlesBloqueados([&] {
        const TOcupado ocupado;
        resumo = SimularLiberacao(UsuarioLogado, CodigoRotina);
    });
    ui->prgBar->setVisible(false);
    TFrmSimulacao simulacao(resumo, window());
    simulacao.exec();
}

void TTelaExecucaoManual::btnExportarClick() {
    ui->grdPedidos->exportar();
}

void TTelaExecucaoManual::tabExecucaoManualShow() {
    if (DmdBD && DmdBD->qryPesquisaPedidos->aberta())
        DmdBD->qryPesquisaPedidos->fechar();
    listaDesatualizada_ = false;
    ui->prgBar->setVisible(false);
}

// The controls come back whatever happens in `trabalho`, or the page would have no way out;
// the window hears that the run is over.
void TTelaExecucaoManual::comControlesBloqueados(const std::function<void()>& trabalho) {
    habilitarControles(false);
    struct Reabilitar {
        TTelaExecucaoManual* tela;
        ~Reabilitar() {
            tela->habilitarControles(true);
            emit tela->execucaoTerminada();
        }
    } reabilitar{this};
    trabalho();
}

// During a run nothing may change the filters or open a window: a dialog would hold the run,
// and with it the database's write lock, until someone closes it.
void TTelaExecucaoManual::habilitarControles(bool habilitar) {
    emExecucao_ = !habilitar;
    if (!habilitar)
        ui->grdPedidos->setFocus(Qt::OtherFocusReason);
    for (QWidget* controle : std::initializer_list<QWidget*>{
             ui->dtLiberaPedidoInicial, ui->dtLiberaPedidoFinal, ui->mskNumeroPedido,
             ui->btnEdtCodCliente, ui->btnEdtCodRCA, ui->btnPesquisar, ui->btnSimular,
             ui->btnLiberarPedidosManual, ui->btnVoltarMenu1})
        controle->setEnabled(habilitar);
    ui->grdPedidos->permitirExportacao(habilitar);
}
