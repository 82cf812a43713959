/*
 * Searches the release log of a period and shows it in a grid, one row per logged order, with its
 * totals before and after the release side by side. The grid's columns come from colunasLog and
 * its data from a TDataSource built by novaFonteLog, and the two share the same field names in the
 * same order. A search runs on the engine with the filters read at the moment of the click; the
 * rows that come back get a computed SITUACAO column before the grid shows them. From a row the
 * page asks the engine for that order's item log and emits it; the history button opens a dialog
 * of the runs for the same dates.
 */
#include "ui/main/TelaLog.h"

#include "db/Query.h"
#include "engine/ExecutorMotor.h"
#include "ui/Campos.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/TratadorEventos.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui/main/Sessao.h"
#include "ui/main/uFrmHistoricoExecucoes.h"
#include "ui/messages/UMensagem.h"
#include "ui_TelaLog.h"

#include <QTableView>

namespace {

// Each grid column's object name is this prefix plus its field (NUMPED gives grdLogPedidosNUMPED),
// and the grid's view takes the prefix itself as its name.
const QString prefixo = QStringLiteral("grdLogPedidos");

// The grid's 26 columns: eight fixed ones, then an ANTES and a DEPOIS column for each of nine
// totals.
QList<TColunaGrade> colunasLog() {
    using F = TFormatoColuna;
    auto coluna = [](const char* campo, F formato, const char* titulo = "", int largura = 0) {
        const QString nome = QString::fromLatin1(campo);
        return TColunaGrade{prefixo + nome, nome, formato, QString::fromUtf8(titulo), largura};
    };
    QList<TColunaGrade> colunas = {
        coluna("NUMPED", F::codigo, "", 104),     coluna("DATA", F::dataHora, "", 150),
        coluna("CODUSUARIO", F::codigo, "", 100), coluna("USUARIO", F::texto, "", 180),
        coluna("CODCLI", F::codigo, "", 98),      coluna("CLIENTE", F::texto, "", 200),
        coluna("CORTE", F::texto, "", 90),        coluna("SITUACAO", F::texto, "", 170),
    };
    // Totals before and after, side by side, all of them money but the item count and weight.
    const struct {
        const char* campo;
        F formato;
        const char* tituloAntes;
        const char* tituloDepois;
    } pares[] = {
        {"VLTOTAL", F::moeda, "", ""},
        {"VLTABELA", F::moeda, "", ""},
        {"VLATEND", F::moeda, "", "VL. ATEND. DEPOIS"},
        {"VLCUSTOREP", F::moeda, "VL. CUSTO REP. ANTES", ""},
        {"VLCUSTOCONT", F::moeda, "", ""},
        {"VLCUSTOREAL", F::moeda, "", ""},
        {"VLCUSTOFIN", F::moeda, "", ""},
        {"NUMITENS", F::quantidade, "", ""},
        {"TOTPESO", F::peso, "", ""},
    };
    // Each total gives two columns named by suffix, each 150 wide: VLTOTAL becomes VLTOTALANTES,
    // then VLTOTALDEPOIS, keeping the order that novaFonteLog gives its fields.
    for (const auto& par : pares) {
        const QString campo = QString::fromLatin1(par.campo);
        colunas << coluna(qPrintable(campo + QStringLiteral("ANTES")), par.formato, par.tituloAntes,
                          150)
                << coluna(qPrintable(campo + QStringLiteral("DEPOIS")), par.formato,
                          par.tituloDepois, 150);
    }
    return colunas;
}

// The data source is owned by `dono`. Its 26 fields follow the same order as colunasLog's columns:
// the eight fixed fields, then each total's ANTES and DEPOIS.
TDataSource* novaFonteLog(QObject* dono) {
    auto* fonte = new TDataSource(dono);
    fonte->setObjectName(QStringLiteral("dsrConsultaLogCabecalho"));
    fonte->definirTitulos({
        {"NUMPED", "NÚM. PEDIDO"},
        {"DATA", "DATA LIBERAÇÃO"},
        {"CODUSUARIO", "CÓD. USUÁRIO"},
        {"USUARIO", "USUÁRIO"},
        {"CODCLI", "CÓD. CLIENTE"},
        {"CORTE", "TEVE CORTE"},
        {"SITUACAO", "SITUAÇÃO"},
        {"VLTOTALANTES", "VL. TOTAL ANTES"},
        {"VLTOTALDEPOIS", "VL. TOTAL DEPOIS"},
        {"VLTABELAANTES", "VL. TABELA ANTES"},
        {"VLTABELADEPOIS", "VL. TABELA DEPOIS"},
        {"VLATENDANTES", "VL. ATEND. ANTES"},
        {"VLATENDDEPOIS", "VL. ATEND, DEPOIS"},
        {"VLCUSTOREPANTES", "VL. CUSTO REP, ANTES"},
        {"VLCUSTOREPDEPOIS", "VL. CUSTO REP, DEPOIS"},
        {"VLCUSTOCONTANTES", "VL. CUSTO CONT. ANTES"},
        {"VLCUSTOCONTDEPOIS", "VL. CUSTO CONT. DEPOIS"},
        {"VLCUSTOREALANTES", "VL. CUSTO REAL ANTES"},
        {"VLCUSTOREALDEPOIS", "VL. CUSTO REAL DEPOIS"},
        {"VLCUSTOFINANTES", "VL. CUSTO FIN. ANTES"},
        {"VLCUSTOFINDEPOIS", "VL. CUSTO FIN. DEPOIS"},
        {"NUMITENSANTES", "NÚM. ITENS ANTES"},
        {"NUMITENSDEPOIS", "NÚM. ITENS DEPOIS"},
        {"TOTPESOANTES", "TOT. PESO ANTES"},
        {"TOTPESODEPOIS", "TOT. PESO DEPOIS"},
    });
    // SITUACAO is listed here even though acrescentarSituacao computes it after the search, so the
    // grid has a field ready for it.
    QStringList campos{"NUMPED", "DATA",    "CODUSUARIO", "USUARIO",
                       "CODCLI", "CLIENTE", "CORTE",      "SITUACAO"};
    // This list of totals and its order must match the pares table in colunasLog, or fields and
    // columns fall out of step.
    for (const char* total : {"VLTOTAL", "VLTABELA", "VLATEND", "VLCUSTOREP", "VLCUSTOCONT",
                              "VLCUSTOREAL", "VLCUSTOFIN", "NUMITENS", "TOTPESO"})
        campos << QString::fromLatin1(total) + QStringLiteral("ANTES")
               << QString::fromLatin1(total) + QStringLiteral("DEPOIS");
    fonte->definirCampos(campos);
    return fonte;
}

// "TEVE CORTE" says S both for an order released with cuts and for one whose every item was cut,
// which the release cancelled (no item left after it): the situation tells them apart.
void acrescentarSituacao(TTabela& log) {
    // Both indexes are looked up once, before the new column is added, so they still point at the
    // rows' existing values.
    const int corte = log.coluna(QStringLiteral("CORTE"));
    const int itensDepois = log.coluna(QStringLiteral("NUMITENSDEPOIS"));
    // The header grows by one name, and every row below grows by one value, so the names and the
    // values stay aligned.
    log.colunas << QStringLiteral("SITUACAO");
    for (QVariantList& linha : log.linhas) {
        const bool cortado = TQuery::comoTexto(linha.value(corte)) == QLatin1String("S");
        const bool semItens = TQuery::comoDouble(linha.value(itensDepois)) == 0;
        // Worked cases: CORTE "N" gives LIBERADO whatever the item count. CORTE "S" with
        // NUMITENSDEPOIS 0 gives CANCELADO. CORTE "S" with 3 items gives LIBERADO COM CORTE.
        linha << (!cortado   ? QStringLiteral("LIBERADO")
                  : semItens ? QStringLiteral("CANCELADO")
                             : QStringLiteral("LIBERADO COM CORTE"));
    }
}

} // namespace

TTelaLog::TTelaLog(QWidget* pai) : TPaginaTrabalho(pai), ui(std::make_unique<Ui::TTelaLog>()) {
    // setupUi must run first: aplicarAparencia and every line below reach the widgets it creates.
    ui->setupUi(this);
    Campos::aplicarAparencia(this);
    Campos::aceitarSoDigitos(ui->mskNumeroLog);
    conectarCampoCodigo(ui->btnEdtCodClienteLog, this,
                        &TTelaLog::btnEdtCodClienteLogPropertiesButtonClick,
                        &TTelaLog::btnEdtCodClienteLogExit);
    conectarCampoCodigo(ui->btnEdtCodRCALog, this, &TTelaLog::btnEdtCodRCALogPropertiesButtonClick,
                        &TTelaLog::btnEdtCodRCALogExit);

    ui->btnPesquisarLog->setIcon(Desenhos::pesquisar());
    ui->btnVerItensLog->setIcon(Desenhos::verItens());
    ui->btnVoltarMenu3->setIcon(Desenhos::voltar());
    pintarQuadradoLegenda(ui->quadradoCorteVermelho, Qt::red);
    pintarQuadradoLegenda(ui->quadradoCorteAzul, Qt::blue);

    conectarTratando(ui->btnPesquisarLog, &QPushButton::clicked, this,
                     &TTelaLog::btnPesquisarLogClick);
    conectarTratando(ui->btnVerItensLog, &QPushButton::clicked, this, &TTelaLog::_VerLogItens);
    conectarTratando(ui->btnHistoricoExecucoes, &QPushButton::clicked, this,
                     &TTelaLog::btnHistoricoExecucoesClick);
    connect(ui->btnVoltarMenu3, &QPushButton::clicked, this, &TTelaLog::voltarParaMenu);
    conectarTratando(ui->cxGrid1, &TGrade::duploClique, this, &TTelaLog::_VerLogItens);
    conectarTratando(ui->cxGrid1, &TGrade::enterNaLinha, this, &TTelaLog::_VerLogItens);
    connect(ui->btnExportarLog, &QPushButton::clicked, ui->cxGrid1, &TGrade::exportar);
    ui->cxGrid1->definirNomeExportacao(QStringLiteral("Log de liberação"));
    ui->cxGrid1->controlarBotaoExportar(ui->btnExportarLog);
    ancorar({ui->cxGrid1}, esquerda | topo | direita | base);
    ancorar({ui->quadradoCorteVermelho, ui->lblCorteVermelho, ui->quadradoCorteAzul,
             ui->lblCorteAzul, ui->btnExportarLog, ui->btnVoltarMenu3},
            esquerda | base);
    ancorar({ui->btnHistoricoExecucoes, ui->btnVerItensLog}, direita | base);
    anunciarExportacoes(ui->cxGrid1, QRect(545, 421, 413, 18));
    // Enter in any of the five filters, both dates included, runs the same search as the button.
    for (QLineEdit* filtro :
         {static_cast<QLineEdit*>(ui->dtLogInicial), static_cast<QLineEdit*>(ui->dtLogFinal),
          ui->mskNumeroLog, static_cast<QLineEdit*>(ui->btnEdtCodClienteLog),
          static_cast<QLineEdit*>(ui->btnEdtCodRCALog)})
        Campos::pesquisarAoTeclarEnter(filtro, [this] { btnPesquisarLogClick(); });

    // The data source must exist before TColunasGrade, which is built on it. The style callback
    // reads CORTE from the same source for every cell.
    dsrConsultaLogCabecalho_ = novaFonteLog(this);
    dsrConsultaLogCabecalho_->definirEstilo(
        [this](int linha, int papel) { return grdLogPedidosStylesGetContentStyle(linha, papel); });
    colunas_ = new TColunasGrade(dsrConsultaLogCabecalho_, colunasLog(), this);
    colunas_->aplicarEm(ui->cxGrid1);
    ui->cxGrid1->definirColunaElastica(colunas_->coluna(QStringLiteral("CLIENTE")));
    ui->cxGrid1->visao()->setObjectName(prefixo);
    // The count under the order column is the number of rows shown.
    ui->cxGrid1->definirResumo(colunas_->coluna(QStringLiteral("NUMPED")),
                               TGrade::Resumo::contagem);
}

TTelaLog::~TTelaLog() = default;

void TTelaLog::definirDatas(const QDate& hoje) {
    ui->dtLogInicial->definirData(hoje);
    ui->dtLogFinal->definirData(hoje);
}

void TTelaLog::btnEdtCodClienteLogExit() {
    ValidarCodigo(consultas(), TTipoConsulta::cliente, ui->btnEdtCodClienteLog, ui->edtDescricaoLog,
                  QStringLiteral("Cliente não encontrado"));
}

void TTelaLog::btnEdtCodClienteLogPropertiesButtonClick() {
    SelecionarCodigo(consultas(), TTipoConsulta::cliente, ui->btnEdtCodClienteLog, this);
}

void TTelaLog::btnEdtCodRCALogPropertiesButtonClick() {
    SelecionarCodigo(consultas(), TTipoConsulta::rca, ui->btnEdtCodRCALog, this);
}

void TTelaLog::btnEdtCodRCALogExit() {
    ValidarCodigo(consultas(), TTipoConsulta::rca, ui->btnEdtCodRCALog, ui->edtDescricaoRCALog,
                  QStringLiteral("RCA não encontrado"));
}

QVariant TTelaLog::grdLogPedidosStylesGetContentStyle(int linha, int papel) const {
    const QString corte =
        TQuery::comoTexto(dsrConsultaLogCabecalho_->valor(linha, QStringLiteral("CORTE")));
    return (corte == QLatin1String("S") ? styRepo.styComCorte : styRepo.stySemCorte).papel(papel);
}

void TTelaLog::btnPesquisarLogClick() {
    // When the period is refused, nothing is searched and the grid keeps its previous rows.
    if (!Campos::conferirPeriodo(ui->dtLogInicial, ui->dtLogFinal))
        return;
    // The filter is copied out of the widgets now and captured by value, so the engine's work does
    // not read the fields while it runs.
    const TFiltroLog filtro{ui->dtLogInicial->data(), ui->dtLogFinal->data(),
                            Campos::valor(ui->mskNumeroLog), Campos::valor(ui->btnEdtCodClienteLog),
                            Campos::valor(ui->btnEdtCodRCALog)};
    habilitarControles(false);
    // The last callback only re-enables the controls, so they come back whichever of the two
    // callbacks the engine runs.
    pedirAoMotor<TTabela>([filtro](TDmdBD& dmd) { return dmd.ConsultarLogPedidos(filtro); },
                          [this](TTabela log) {
                              habilitarControles(true);
                              // The situation is added before the table reaches the data source,
                              // so the grid receives its SITUACAO column along with the rows.
                              acrescentarSituacao(log);
                              dsrConsultaLogCabecalho_->definirTabela(std::move(log));
                              // The alert comes after the empty table is set, so the grid no
                              // longer shows the rows of the previous search.
                              if (dsrConsultaLogCabecalho_->quantidadeLinhas() == 0)
                                  TMsg::Alerta(QStringLiteral("Nenhum registro encontrado"),
                                               QStringLiteral("Atenção"));
                          },
                          [this] { habilitarControles(true); });
}

// The order of the grid's current row: the one the operator picked, the first one otherwise.
void TTelaLog::_VerLogItens() {
    // With no rows there is no order to read, so nothing is asked of the engine.
    if (dsrConsultaLogCabecalho_->quantidadeLinhas() == 0)
        return;
    // A current row below zero (none chosen) falls back to row 0.
    const int linha = std::max(ui->cxGrid1->linhaAtual(), 0);
    const double pedido =
        TQuery::comoDouble(dsrConsultaLogCabecalho_->valor(linha, QStringLiteral("NUMPED")));
    // The page does not show the items itself. It emits them, and whoever listens opens their
    // window.
    pedirAoMotor<TTabela>([pedido](TDmdBD& dmd) { return dmd.ConsultarLogItens(pedido); },
                          [this](TTabela itens) { emit logItensConsultado(itens); });
}

// The runs of the page's period; the dates are the log search's own.
void TTelaLog::btnHistoricoExecucoesClick() {
    if (!Campos::conferirPeriodo(ui->dtLogInicial, ui->dtLogFinal))
        return;
    // The dates are read once and captured, so a change to the fields while the engine answers
    // does not change the period the dialog searches.
    const QDate inicial = ui->dtLogInicial->data(), final = ui->dtLogFinal->data();
    pedirAoMotor<bool>([](TDmdBD& dmd) { return dmd.historico().historicoDisponivel(); },
                       [this, inicial, final](bool disponivel) {
                           // Without the table, the operator gets an alert and no dialog opens.
                           if (!disponivel) {
                               TMsg::Alerta(
                                   QStringLiteral("Histórico de execuções não disponível: este "
                                                  "banco de dados ainda não tem a tabela "
                                                  "KZINTEGRACAOORVAEXECUCAO."),
                                   QStringLiteral("Atenção"));
                               return;
                           }
                           // The dialog is modal and lives only for this callback. It gets the
                           // page's engine and the top-level window as its parent.
                           TFrmHistoricoExecucoes janela(motor(), window());
                           janela.pesquisar(inicial, final);
                           janela.exec();
                       });
}

// While the log is searched the filters and the buttons wait; the window does not.
void TTelaLog::habilitarControles(bool habilitar) {
    // Only these three buttons change. Export and back stay as they are during a search.
    for (QWidget* controle : std::initializer_list<QWidget*>{
             ui->btnPesquisarLog, ui->btnVerItensLog, ui->btnHistoricoExecucoes})
        controle->setEnabled(habilitar);
}
