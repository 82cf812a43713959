/*
 * Runs the manual release page. The search filters go to the engine, and the table it returns
 * feeds a data source shown in the grid. The grid's own filters (branch, out-of-stock only) then
 * narrow the shown rows without a new search. Release and preview take either the selected rows or
 * all shown rows, cut that subset from the table and hand it to the engine; the page searches
 * again once a release ends. While engine work runs, habilitarControles locks the page and
 * trabalho_ records which kind is running, so "Interromper" knows whether anything is left to
 * stop.
 */
#include "ui/main/TelaExecucaoManual.h"

#include "db/Query.h"
#include "engine/ExecutorMotor.h"
#include "inicio/Regional.h"
#include "ui/Campos.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/TratadorEventos.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui/main/Ocupado.h"
#include "ui/main/Sessao.h"
#include "ui/messages/UMensagem.h"
#include "ui_TelaExecucaoManual.h"

#include "engine/ResumoLiberacao.h"
#include "ui/main/uFrmSimulacao.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QTableView>

namespace {

// The grid view's object name, also prefixed to every column's name.
const QString prefixo = QStringLiteral("grdPedidosDBTableView1");

// The question counts orders, not rows: an order approved twice is listed twice.
QString perguntaLiberacao(int pedidos, bool selecionados) {
    if (pedidos == 1)
        return selecionados ? QStringLiteral("Confirma a liberação do pedido selecionado?")
                            : QStringLiteral("Confirma a liberação do pedido listado?");
    // Three orders selected give "Confirma a liberação dos 3 pedidos selecionados?", the count
    // written by NumeroContagem.
    return (selecionados ? QStringLiteral("Confirma a liberação dos %1 pedidos selecionados?")
                         : QStringLiteral("Confirma a liberação dos %1 pedidos listados?"))
        .arg(NumeroContagem(pedidos));
}

// The branch typed and the order's: "1" is branch "01", as the branch lookup compares them.
bool mesmaFilial(const QString& doPedido, const QString& filtro) {
    bool pedidoNumerico = false;
    bool filtroNumerico = false;
    const qlonglong pedido = doPedido.trimmed().toLongLong(&pedidoNumerico);
    const qlonglong procurada = filtro.trimmed().toLongLong(&filtroNumerico);
    // Both parse as integers, so " 1" and "01" are equal as numbers.
    if (pedidoNumerico && filtroNumerico)
        return pedido == procurada;
    // Anything not numeric on either side, such as "A1", matches only the same trimmed text.
    return doPedido.trimmed() == filtro.trimmed();
}

const QString semPedidos =
    QStringLiteral("Nenhum pedido pendente foi encontrado para o período e os filtros informados.");

QList<TColunaGrade> colunasPedidos() {
    using F = TFormatoColuna;
    auto coluna = [](const char* campo, F formato, const char* titulo = "", int largura = 0,
                     bool oculta = false) {
        // The bare name is the data field; with the prefix it is the column's own name. `oculta`
        // fills two members of the column at once.
        const QString nome = QString::fromLatin1(campo);
        return TColunaGrade{prefixo + nome, nome,   formato, QString::fromUtf8(titulo),
                            largura,        oculta, oculta};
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
        // Shown by the row's colour; the exports write it as a column of its own.
        coluna("SEM_ESTOQUE", F::quantidade, "", 0, true),
    };
}

// The search's columns, with the titles the grid shows where the page gives none of its own.
TDataSource* novaFontePedidos(QObject* dono) {
    auto* fonte = new TDataSource(dono);
    fonte->setObjectName(QStringLiteral("dsrPesquisaPedidos"));
    // NUMCAR and CODEMITENTE are fields of the source that no grid column shows.
    fonte->definirCampos({"CODFILIAL", "NUMPED", "VLTOTAL", "CODCLI", "CLIENTE", "CODUSUR", "NOME",
                          "SEM_ESTOQUE", "DATA", "DTLIBERAORVA", "NUMCAR", "CODEMITENTE"});
    fonte->definirTitulos({{"CODFILIAL", "CÓD. FILIAL"},
                           {"NUMPED", "NÚM. PEDIDO"},
                           {"VLTOTAL", "VALOR TOTAL"},
                           {"CODCLI", "CÓD. CLIENTE"},
                           {"CODUSUR", "CÓD. RCA"},
                           {"NOME", "RCA"},
                           {"SEM_ESTOQUE", "QTD. PRODUTOS SEM ESTOQUE"}});
    return fonte;
}

} // namespace

TTelaExecucaoManual::TTelaExecucaoManual(QWidget* pai)
    : TPaginaTrabalho(pai), ui(std::make_unique<Ui::TTelaExecucaoManual>()) {
    // Everything below touches ui widgets, so setupUi comes first; the anchors read the geometry
    // it sets.
    ui->setupUi(this);
    Campos::aplicarAparencia(this);
    // The order number filter takes digits only.
    Campos::aceitarSoDigitos(ui->mskNumeroPedido);
    conectarCampoCodigo(ui->btnEdtCodCliente, this,
                        &TTelaExecucaoManual::btnEdtCodClientePropertiesButtonClick,
                        &TTelaExecucaoManual::btnEdtCodClienteExit);
    conectarCampoCodigo(ui->btnEdtCodRCA, this,
                        &TTelaExecucaoManual::btnEdtCodRCAPropertiesButtonClick,
                        &TTelaExecucaoManual::btnEdtCodRCAExit);
    conectarCampoCodigo(ui->btnEdtCodFilial, this,
                        &TTelaExecucaoManual::btnEdtCodFilialPropertiesButtonClick,
                        &TTelaExecucaoManual::btnEdtCodFilialExit);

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
    conectarTratando(ui->btnLiberarSelecionados, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::btnLiberarSelecionadosClick);
    conectarTratando(ui->btnInterromper, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::btnInterromperClick);
    conectarTratando(ui->btnExportar, &QPushButton::clicked, this,
                     &TTelaExecucaoManual::btnExportarClick);
    // "Voltar" only emits the page's signal, so it bypasses conectarTratando.
    connect(ui->btnVoltarMenu1, &QPushButton::clicked, this, &TTelaExecucaoManual::voltarParaMenu);

    // Enter in a filter searches; any change of a filter makes the list out of date.
    for (QLineEdit* filtro : {static_cast<QLineEdit*>(ui->dtLiberaPedidoInicial),
                              static_cast<QLineEdit*>(ui->dtLiberaPedidoFinal), ui->mskNumeroPedido,
                              static_cast<QLineEdit*>(ui->btnEdtCodCliente),
                              static_cast<QLineEdit*>(ui->btnEdtCodRCA)}) {
        Campos::pesquisarAoTeclarEnter(filtro, [this] { _PesquisarManual(); });
        connect(filtro, &QLineEdit::textChanged, this, &TTelaExecucaoManual::marcarDesatualizada);
    }

    dsrPesquisaPedidos_ = novaFontePedidos(this);
    // Each row's colour is worked out from its own SEM_ESTOQUE value when the grid asks.
    dsrPesquisaPedidos_->definirEstilo([this](int linha, int papel) {
        return grdPedidosDBTableView1StylesGetContentStyle(linha, papel);
    });
    colunas_ = new TColunasGrade(dsrPesquisaPedidos_, colunasPedidos(), this);
    colunas_->aplicarEm(ui->grdPedidos);
    ui->grdPedidos->definirColunaElastica(colunas_->coluna(QStringLiteral("CLIENTE")));
    // The list's filters act on the rows found at once, without a search.
    ui->grdPedidos->definirFiltro([this](int linha) { return linhaNaLista(linha); });
    // The branch is not part of the search: typing it only re-filters the rows already found, so
    // it never marks the list out of date.
    connect(ui->btnEdtCodFilial, &QLineEdit::textChanged, ui->grdPedidos, &TGrade::filtroAlterado);
    connect(ui->chkSomenteSemEstoque, &QCheckBox::toggled, ui->grdPedidos, &TGrade::filtroAlterado);
    ui->grdPedidos->permitirSelecaoMultipla();
    ui->grdPedidos->visao()->setObjectName(prefixo);
    ui->grdPedidos->definirNomeExportacao(QStringLiteral("Pedidos pendentes"));
    ui->grdPedidos->controlarBotaoExportar(ui->btnExportar);
    // Orders, not rows: an order approved twice is listed twice, counted and summed once.
    const int colunaNumero = colunas_->coluna(QStringLiteral("NUMPED"));
    ui->grdPedidos->definirResumo(colunaNumero, TGrade::Resumo::distintos);
    // The last argument ties the sum to the order number. An order listed twice at 100 adds 100,
    // not 200.
    ui->grdPedidos->definirResumo(colunas_->coluna(QStringLiteral("VLTOTAL")), TGrade::Resumo::soma,
                                  QStringLiteral("R$ %1;-R$ %1"), 2, colunaNumero);

    ancorar({ui->grdPedidos}, esquerda | topo | direita | base);
    ancorar({ui->prgBar, ui->lblStatus}, esquerda | direita | base);
    ancorar({ui->quadradoSemEstoqueVermelho, ui->lblSemEstoqueVermelho, ui->quadradoSemEstoqueAzul,
             ui->lblSemEstoqueAzul, ui->btnVoltarMenu1, ui->btnExportar},
            esquerda | base);
    ancorar({ui->btnInterromper, ui->btnLiberarSelecionados, ui->btnSimular,
             ui->btnLiberarPedidosManual},
            direita | base);
    // A fixed rect from the page's default layout, held to the bottom and stretching with the
    // page.
    anunciarExportacoes(ui->grdPedidos, QRect(545, 421, 413, 18));
}

TTelaExecucaoManual::~TTelaExecucaoManual() = default;

// Both ends start at the same day, so the default period is that one day.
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
    // The button ignores whether the search was sent.
    pesquisar();
}

// Returns false without contacting the engine when the period fails its check. True means only
// that the search was sent. `depois` runs only after the results arrive, and never while the
// window is closing.
bool TTelaExecucaoManual::pesquisar(std::function<void()> depois) {
    if (!Campos::conferirPeriodo(ui->dtLiberaPedidoInicial, ui->dtLiberaPedidoFinal))
        return false;
    const TFiltroPedidos filtro{ui->dtLiberaPedidoInicial->data(), ui->dtLiberaPedidoFinal->data(),
                                Campos::valor(ui->mskNumeroPedido),
                                Campos::valor(ui->btnEdtCodCliente),
                                Campos::valor(ui->btnEdtCodRCA)};
    habilitarControles(false);
    // Kept as a member so the wait cursor and status line outlive this call. fim's reset removes
    // them on success and on failure alike.
    ocupado_ = std::make_unique<TOcupado>(ui->lblStatus);
    const auto fim = [this] {
        ocupado_.reset();
        habilitarControles(true);
    };
    pedirAoMotor<TTabela>([filtro](TDmdBD& dmd) { return dmd.pesquisar(filtro); },
                          [this, fim, depois = std::move(depois)](TTabela pedidos) {
                              dsrPesquisaPedidos_->definirTabela(std::move(pedidos));
                              listaDesatualizada_ = false;
                              // fim runs before `depois`, so the controls are unlocked before the
                              // follow-up, which may lock them again.
                              fim();
                              if (depois && !sessao().fechando)
                                  depois();
                          },
                          fim);
    return true;
}

void TTelaExecucaoManual::comListaAtualizada(std::function<void()> trabalho) {
    // Works at once only on an open list whose search filters have not changed since it was found.
    // Otherwise it searches first, and an invalid period means `trabalho` never runs.
    if (!listaDesatualizada_ && dsrPesquisaPedidos_->aberta())
        trabalho();
    else
        pesquisar(std::move(trabalho));
}

void TTelaExecucaoManual::marcarDesatualizada() {
    // A closed list cannot be stale: comListaAtualizada searches anyway when nothing is open.
    if (dsrPesquisaPedidos_->aberta())
        listaDesatualizada_ = true;
}

QVariant TTelaExecucaoManual::grdPedidosDBTableView1StylesGetContentStyle(int linha,
                                                                          int papel) const {
    const double semEstoque =
        TQuery::comoDouble(dsrPesquisaPedidos_->valor(linha, QStringLiteral("SEM_ESTOQUE")));
    // Any positive count of products without stock takes the out-of-stock style.
    return (semEstoque > 0 ? styRepo.stySemEstoque : styRepo.styComEstoque).papel(papel);
}

// The lookup button opens the selection of a code, and leaving the field validates the code and
// fills its description. The same pair serves the RCA and branch fields below.
void TTelaExecucaoManual::btnEdtCodClientePropertiesButtonClick() {
    SelecionarCodigo(consultas(), TTipoConsulta::cliente, ui->btnEdtCodCliente, this);
}

void TTelaExecucaoManual::btnEdtCodClienteExit() {
    ValidarCodigo(consultas(), TTipoConsulta::cliente, ui->btnEdtCodCliente,
                  ui->edtDescricaoCliente, QStringLiteral("Cliente não encontrado"));
}

void TTelaExecucaoManual::btnEdtCodRCAPropertiesButtonClick() {
    SelecionarCodigo(consultas(), TTipoConsulta::rca, ui->btnEdtCodRCA, this);
}

void TTelaExecucaoManual::btnEdtCodRCAExit() {
    ValidarCodigo(consultas(), TTipoConsulta::rca, ui->btnEdtCodRCA, ui->edtDescricaoRCA,
                  QStringLiteral("RCA não encontrado"));
}

void TTelaExecucaoManual::btnEdtCodFilialPropertiesButtonClick() {
    SelecionarCodigo(consultas(), TTipoConsulta::filial, ui->btnEdtCodFilial, this);
}

void TTelaExecucaoManual::btnEdtCodFilialExit() {
    ValidarCodigo(consultas(), TTipoConsulta::filial, ui->btnEdtCodFilial, ui->edtDescricaoFilial,
                  QStringLiteral("Filial não encontrada"));
}

void TTelaExecucaoManual::btnLiberarPedidosManualClick() {
    // All rows the grid shows, searched again first if the list is out of date.
    comListaAtualizada([this] { liberar(numerosListados(), false); });
}

// The rows the operator chose in the grid, on the list as the grid shows it: the list is not
// searched again, or the choice would no longer be what he sees.
void TTelaExecucaoManual::btnLiberarSelecionadosClick() {
    // A set of order numbers, so two selected rows of one order count once.
    const QSet<double> selecionados = pedidosSelecionados();
    if (selecionados.isEmpty()) {
        TMsg::Alerta(QStringLiteral("Selecione na grade os pedidos a liberar."),
                     QStringLiteral("Atenção"));
        return;
    }
    liberar(selecionados, true);
}

QSet<double> TTelaExecucaoManual::pedidosSelecionados() const {
    QSet<double> selecionados;
    for (int linha : ui->grdPedidos->linhasSelecionadas())
        selecionados << numeroDaLinha(linha);
    return selecionados;
}

double TTelaExecucaoManual::numeroDaLinha(int linha) const {
    // Row indexes are those of the data source, as every caller here reads them.
    return TQuery::comoDouble(dsrPesquisaPedidos_->valor(linha, QStringLiteral("NUMPED")));
}

bool TTelaExecucaoManual::linhaNaLista(int linha) const {
    const auto valor = [&](const char* campo) {
        return dsrPesquisaPedidos_->valor(linha, QString::fromLatin1(campo));
    };
    // With "only out of stock" checked, a row passes only with a positive count.
    if (ui->chkSomenteSemEstoque->isChecked() && !(TQuery::comoDouble(valor("SEM_ESTOQUE")) > 0))
        return false;
    const QString filial = ui->btnEdtCodFilial->text();
    // An empty branch field lets every row through.
    return filial.isEmpty() || mesmaFilial(TQuery::comoTexto(valor("CODFILIAL")), filial);
}

QSet<double> TTelaExecucaoManual::numerosListados() const {
    QSet<double> numeros;
    for (int linha : ui->grdPedidos->linhasExibidas())
        numeros << numeroDaLinha(linha);
    return numeros;
}

bool TTelaExecucaoManual::listaCompleta() const {
    // Equal only when the grid's filters hide no row.
    return ui->grdPedidos->modeloExibido()->rowCount() == dsrPesquisaPedidos_->quantidadeLinhas();
}

void TTelaExecucaoManual::liberar(const QSet<double>& pedidos, bool selecionados) {
    if (pedidos.isEmpty()) {
        TMsg::Alerta(semPedidos, QStringLiteral("Atenção"));
        return;
    }
    // The count is of distinct order numbers: two rows of one order ask the singular question.
    if (TMsg::Pergunta(perguntaLiberacao(int(pedidos.size()), selecionados),
                       QStringLiteral("Confirmação"), true) != RespostaSim)
        return;
    // Empty until the engine tells the run's size.
    ui->prgBar->setValue(0);
    ui->prgBar->setFormat(QString());
    ui->prgBar->setVisible(true);
    // Locks the page and shows "Interromper" before the engine gets the request.
    iniciarTrabalho(TTrabalho::liberacao);
    // The release is recorded under the command line's operator, not the automatic mode's.
    const TUsuario operador = sessao().UsuarioLogado;
    const double rotina = sessao().CodigoRotina;
    // Called directly rather than through pedirAoMotor, so a failure reaches liberacaoFalhou and
    // its own error box, not the default one.
    motor().pedir<TResumoLiberacao>(
        [operador, rotina, escolhidos = pedidosEscolhidos(pedidos, selecionados)](TDmdBD& dmd) {
            return dmd.liberar(escolhidos, {operador, rotina, false});
        },
        this, [this](TResumoLiberacao resumo) { liberacaoTerminada(resumo); },
        [this](const QString& mensagem) { liberacaoFalhou(mensagem); });
}

// The rows of the list the engine is to work on: every order found when the list shows them
// all, else only those named.
TTabela TTelaExecucaoManual::pedidosEscolhidos(const QSet<double>& pedidos,
                                               bool selecionados) const {
    const TTabela& lista = dsrPesquisaPedidos_->tabela();
    if (!selecionados && listaCompleta())
        return lista;
    TTabela escolhidos;
    escolhidos.colunas = lista.colunas;
    // Every row of a named order goes, so an order listed twice sends both rows even when only one
    // was selected.
    for (int linha = 0; linha < lista.quantidadeLinhas(); ++linha)
        if (pedidos.contains(numeroDaLinha(linha)))
            escolhidos.linhas.push_back(lista.linhas[size_t(linha)]);
    return escolhidos;
}

// The run failed as a whole and was rolled back: nothing of it was kept.
void TTelaExecucaoManual::liberacaoFalhou(const QString& mensagem) {
    ui->btnInterromper->setVisible(false);
    // A closing window only unlocks: no dialog and no new search.
    if (sessao().fechando) {
        execucaoEncerrada();
        return;
    }
    TMsg::Erro(QStringLiteral("Erro ao liberar pedidos\r\r") + mensagem, QStringLiteral("Erro"));
    execucaoEncerrada();
    // Searches again so the list shows what the database holds after the rollback.
    pesquisar();
}

// The run's report; a window that is closing goes as soon as the run has stopped, without more
// dialogs. "Interromper" has nothing left to stop: it is not shown beside the report.
void TTelaExecucaoManual::liberacaoTerminada(const TResumoLiberacao& resumo) {
    ui->btnInterromper->setVisible(false);
    if (sessao().fechando) {
        execucaoEncerrada();
        return;
    }
    // Failed orders take precedence: a run that was interrupted and also had failures reports the
    // failures.
    if (resumo.falharam > 0)
        TMsg::Erro(QStringLiteral("Erro ao liberar pedidos\r\r") + TextoPedidosComErro(resumo),
                   QStringLiteral("Erro"));
    else if (resumo.interrompido)
        TMsg::Informacao(QStringLiteral("Liberação interrompida: os pedidos já liberados foram "
                                        "mantidos; os demais continuam pendentes.\r\r") +
                             FormatarResumoLiberacao(resumo),
                         QStringLiteral("Informação"));
    else
        TMsg::Sucesso(QStringLiteral("Pedidos liberados com sucesso\r\r") +
                          FormatarResumoLiberacao(resumo),
                      QStringLiteral("Sucesso"));
    execucaoEncerrada();
    // Searches again so the released orders leave the list.
    pesquisar();
}

// The whole release run as "Liberar pedidos" would do it, rolled back at the end; its outcome
// per order in the preview window. Rows chosen in the grid preview what "Liberar selecionados"
// would do with them instead, on the list as it shows.
void TTelaExecucaoManual::btnSimularClick() {
    // A selection wins; with none, the listed orders of an up-to-date list are previewed.
    if (const QSet<double> selecionados = pedidosSelecionados(); !selecionados.isEmpty())
        simular(selecionados, true);
    else
        comListaAtualizada([this] { simular(numerosListados(), false); });
}

void TTelaExecucaoManual::simular(const QSet<double>& pedidos, bool selecionados) {
    if (pedidos.isEmpty()) {
        TMsg::Alerta(semPedidos, QStringLiteral("Atenção"));
        return;
    }
    // Nothing here sets a wait cursor; only the status line is shown.
    iniciarTrabalho(TTrabalho::simulacao);
    ui->lblStatus->show();
    const TUsuario operador = sessao().UsuarioLogado;
    const double rotina = sessao().CodigoRotina;
    // Through pedirAoMotor: a failure shows the default error box, then the page is unlocked.
    pedirAoMotor<TResumoLiberacao>(
        [operador, rotina, escolhidos = pedidosEscolhidos(pedidos, selecionados)](TDmdBD& dmd) {
            return dmd.simular(escolhidos, {operador, rotina, false});
        },
        [this](TResumoLiberacao resumo) {
            // Unlocked before the modal preview opens, so the page is usable again when it closes.
            execucaoEncerrada();
            if (sessao().fechando)
                return;
            TFrmSimulacao simulacao(resumo, window());
            simulacao.exec();
        },
        [this] { execucaoEncerrada(); });
}

// "Interromper": what the close question does, without closing: the run stops at its next order
// and keeps the orders it finished (a preview stops too, and writes nothing either way).
void TTelaExecucaoManual::btnInterromperClick() {
    // A click that reaches the page after the run ended has nothing left to stop.
    if (trabalho_ == TTrabalho::nenhum)
        return;
    // The engine stops at its next order; what it already finished is kept.
    motor().solicitarParada();
    // Disabled and relabelled so a second click asks nothing more. iniciarTrabalho restores both
    // for the next run.
    ui->btnInterromper->setEnabled(false);
    ui->btnInterromper->setText(QStringLiteral("Interrompendo..."));
}

void TTelaExecucaoManual::iniciarTrabalho(TTrabalho trabalho) {
    habilitarControles(false);
    trabalho_ = trabalho;
    ui->btnInterromper->setText(QStringLiteral("Interromper"));
    ui->btnInterromper->setEnabled(true);
    ui->btnInterromper->setVisible(true);
}

void TTelaExecucaoManual::btnExportarClick() {
    ui->grdPedidos->exportar();
}

void TTelaExecucaoManual::tabExecucaoManualShow() {
    // Each time the page opens, the old list is dropped, so a release then searches before it
    // runs.
    dsrPesquisaPedidos_->fechar();
    listaDesatualizada_ = false;
    ui->prgBar->setVisible(false);
}

// Every piece of engine work started by iniciarTrabalho ends here, on success, failure or close.
void TTelaExecucaoManual::execucaoEncerrada() {
    trabalho_ = TTrabalho::nenhum;
    ui->btnInterromper->setVisible(false);
    ui->lblStatus->hide();
    ui->prgBar->setVisible(false);
    habilitarControles(true);
    // Emitted after the controls are unlocked.
    emit execucaoTerminada();
}

// While the engine works for the page nothing may change the filters or start other work; the
// window itself stays free (repaints, the close question, the other pages).
void TTelaExecucaoManual::habilitarControles(bool habilitar) {
    // emExecucao_ follows the lock, true exactly while the controls are disabled.
    emExecucao_ = !habilitar;
    for (QWidget* controle : std::initializer_list<QWidget*>{
             ui->dtLiberaPedidoInicial, ui->dtLiberaPedidoFinal, ui->mskNumeroPedido,
             ui->btnEdtCodCliente, ui->btnEdtCodRCA, ui->btnEdtCodFilial, ui->chkSomenteSemEstoque,
             ui->btnPesquisar, ui->btnSimular, ui->btnLiberarSelecionados,
             ui->btnLiberarPedidosManual, ui->btnVoltarMenu1})
        controle->setEnabled(habilitar);
    // Export is withheld while the table may be replaced under it.
    ui->grdPedidos->permitirExportacao(habilitar);
}
