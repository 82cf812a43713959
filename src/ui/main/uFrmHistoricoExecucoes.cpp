/*
 * Lists the release runs of a period and, for the run on the current row, its execution-log lines
 * and its orders, each in a grid of its own. Three data sources, one per grid, are created with
 * their field names and titles, and each is bound to its grid through a TColunasGrade built from a
 * column list. pesquisar asks the engine for the runs and loads the first source. It then loads
 * the details of the current row, as every later row change does, by asking the engine for that
 * run's IDEXECUCAO. Run rows are coloured by a style callback that reads CONFIRMADA and FALHARAM
 * from the run source.
 */
#include "ui/main/uFrmHistoricoExecucoes.h"

#include "db/Query.h"
#include "engine/ExecutorMotor.h"
#include "ui/Aplicacao.h"
#include "ui/Campos.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/TratadorEventos.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui_uFrmHistoricoExecucoes.h"

#include <QPushButton>
#include <QTableView>

namespace {

using F = TFormatoColuna;

// Builds a column whose first name is the grid prefix glued to the field and whose second is the
// bare field: coluna("grdExecucoes", "DTFIM", ...) gives "grdExecucoesDTFIM" and "DTFIM". Only the
// width and the hidden flag vary per call.
TColunaGrade coluna(const char* prefixo, const char* campo, F formato, int largura,
                    bool oculta = false) {
    const QString nome = QString::fromLatin1(campo);
    return {QString::fromLatin1(prefixo) + nome, nome, formato, QString(), largura, oculta};
}

// IDEXECUCAO is hidden in the grid, but grdExecucoesLinhaAtualAlterada still reads it from the
// data source to ask for the details. The field names here match those in camposExecucoes.
QList<TColunaGrade> colunasExecucoes() {
    const char* p = "grdExecucoes";
    // Counts are read as the footers write them ("36.025"); codes keep their plain digits.
    return {coluna(p, "IDEXECUCAO", F::texto, 100, true),
            coluna(p, "DTINICIO", F::dataHora, 150),
            coluna(p, "DTFIM", F::dataHora, 150),
            coluna(p, "MODO", F::texto, 100),
            coluna(p, "CODUSUARIO", F::codigo, 100),
            coluna(p, "USUARIO", F::texto, 160),
            coluna(p, "CONFIRMADA", F::texto, 95),
            coluna(p, "ENCONTRADOS", F::quantidade, 105),
            coluna(p, "LIBERADOS", F::quantidade, 90),
            coluna(p, "COMCORTE", F::quantidade, 90),
            coluna(p, "CANCELADOS", F::quantidade, 95),
            coluna(p, "IGNORADOS", F::quantidade, 90),
            coluna(p, "EMUSO", F::quantidade, 80),
            coluna(p, "FALHARAM", F::quantidade, 90),
            coluna(p, "ITENSCORTADOS", F::quantidade, 120),
            coluna(p, "VLCORTADO", F::moeda, 120),
            coluna(p, "DURACAOMS", F::quantidade, 110),
            coluna(p, "PRIMEIROERRO", F::texto, 400)};
}

// Same field names as camposLinhas; the last one, TEXTO, becomes the stretching column.
QList<TColunaGrade> colunasLinhas() {
    const char* p = "grdLinhasExecucao";
    return {coluna(p, "SEQUENCIA", F::quantidade, 70), coluna(p, "MOMENTO", F::dataHora, 150),
            coluna(p, "TEXTO", F::texto, 700)};
}

// Same field names as camposPedidos, in the same order.
QList<TColunaGrade> colunasPedidos() {
    const char* p = "grdPedidosExecucao";
    return {
        coluna(p, "SEQUENCIA", F::quantidade, 70), coluna(p, "NUMPED", F::codigo, 104),
        coluna(p, "CODCLI", F::codigo, 98),        coluna(p, "CLIENTE", F::texto, 200),
        coluna(p, "RESULTADO", F::texto, 200),     coluna(p, "ITENSCORTADOS", F::quantidade, 120),
        coluna(p, "VLCORTADO", F::moeda, 110),     coluna(p, "ERRO", F::texto, 400)};
}

// A field name, read as Latin-1, paired with the title the grid shows, read as UTF-8.
struct Campo {
    const char* nome;
    const char* titulo;
};

// N is taken from the array itself, so every entry is visited without a separate count. Each title
// is set as its name is appended, and the fields are then defined in the array's order.
template <size_t N>
TDataSource* novaFonte(QObject* dono, const char* nome, const Campo (&campos)[N]) {
    auto* fonte = new TDataSource(dono);
    fonte->setObjectName(QString::fromLatin1(nome));
    QStringList nomes;
    for (const Campo& campo : campos) {
        nomes << QString::fromLatin1(campo.nome);
        fonte->definirTitulo(nomes.last(), QString::fromUtf8(campo.titulo));
    }
    fonte->definirCampos(nomes);
    return fonte;
}

// The titles hold accented text, which is why novaFonte decodes them with fromUtf8 while the names
// use fromLatin1.
const Campo camposExecucoes[] = {
    {"IDEXECUCAO", "EXECUÇÃO"},
    {"DTINICIO", "INÍCIO"},
    {"DTFIM", "FIM"},
    {"MODO", "MODO"},
    {"CODUSUARIO", "CÓD. USUÁRIO"},
    {"USUARIO", "USUÁRIO"},
    {"CONFIRMADA", "CONFIRMADA"},
    {"ENCONTRADOS", "ENCONTRADOS"},
    {"LIBERADOS", "LIBERADOS"},
    {"COMCORTE", "COM CORTE"},
    {"CANCELADOS", "CANCELADOS"},
    {"IGNORADOS", "IGNORADOS"},
    {"EMUSO", "EM USO"},
    {"FALHARAM", "COM ERRO"},
    {"ITENSCORTADOS", "ITENS CORTADOS"},
    {"VLCORTADO", "VL. CORTADO"},
    {"DURACAOMS", "DURAÇÃO (MS)"},
    {"PRIMEIROERRO", "PRIMEIRO ERRO"},
};

const Campo camposLinhas[] = {
    {"SEQUENCIA", "Nº"},
    {"MOMENTO", "MOMENTO"},
    {"TEXTO", "LINHA DO LOG DE EXECUÇÃO"},
};

const Campo camposPedidos[] = {
    {"SEQUENCIA", "Nº"},          {"NUMPED", "NÚM. PEDIDO"},  {"CODCLI", "CÓD. CLIENTE"},
    {"CLIENTE", "CLIENTE"},       {"RESULTADO", "RESULTADO"}, {"ITENSCORTADOS", "ITENS CORTADOS"},
    {"VLCORTADO", "VL. CORTADO"}, {"ERRO", "ERRO"},
};

// The grid's last column, a long text, takes the room a larger window gives.
void aplicar(TDataSource* fonte, QList<TColunaGrade> colunas, TGrade* grade, QObject* dono,
             const char* nomeVisao) {
    // The column set is owned by dono and is freed with the window.
    auto* colunasGrade = new TColunasGrade(fonte, std::move(colunas), dono);
    colunasGrade->aplicarEm(grade);
    grade->definirColunaElastica(colunasGrade->columnCount() - 1);
    grade->visao()->setObjectName(QString::fromLatin1(nomeVisao));
    // Each grid shows a row count under column 1, its second column.
    grade->definirResumo(1, TGrade::Resumo::contagem);
}

} // namespace

// The three sources are created in the initialiser list, owned by the dialog, so they already
// exist when setupUi and the aplicar calls below bind them to the grids.
TFrmHistoricoExecucoes::TFrmHistoricoExecucoes(TExecutorMotor& motor, QWidget* pai)
    : QDialog(pai), ui(std::make_unique<Ui::TFrmHistoricoExecucoes>()), motor_(motor),
      dsrConsultaExecucoes_(novaFonte(this, "dsrConsultaExecucoes", camposExecucoes)),
      dsrConsultaLinhasExecucao_(novaFonte(this, "dsrConsultaLinhasExecucao", camposLinhas)),
      dsrConsultaPedidosExecucao_(novaFonte(this, "dsrConsultaPedidosExecucao", camposPedidos)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Campos::aplicarAparenciaJanela(this);
    // The style callback is installed before the grid is bound, so rows are coloured from the
    // first table loaded.
    dsrConsultaExecucoes_->definirEstilo(
        [this](int linha, int papel) { return grdExecucoesStylesGetContentStyle(linha, papel); });
    aplicar(dsrConsultaExecucoes_, colunasExecucoes(), ui->grdExecucoes, this,
            "grdExecucoesDBTableView1");
    aplicar(dsrConsultaLinhasExecucao_, colunasLinhas(), ui->grdLinhasExecucao, this,
            "grdLinhasExecucaoDBTableView1");
    aplicar(dsrConsultaPedidosExecucao_, colunasPedidos(), ui->grdPedidosExecucao, this,
            "grdPedidosExecucaoDBTableView1");
    // Every change of current run reloads the two detail grids.
    conectarTratando(ui->grdExecucoes, &TGrade::linhaAtualAlterada, this,
                     &TFrmHistoricoExecucoes::grdExecucoesLinhaAtualAlterada);
    connect(ui->btnExportarExecucoes, &QPushButton::clicked, ui->grdExecucoes, &TGrade::exportar);
    ui->grdExecucoes->definirNomeExportacao(QStringLiteral("Histórico de execuções"));
    ui->grdExecucoes->controlarBotaoExportar(ui->btnExportarExecucoes);
    connect(ui->btnFecharHistorico, &QPushButton::clicked, this, &QDialog::accept);
    // Sized before positioning, so the window is placed over its parent using its final size.
    resize(1100, 650);
    Campos::posicionarSobre(this, pai);
}

TFrmHistoricoExecucoes::~TFrmHistoricoExecucoes() = default;

// Dates are captured by value because the query runs later on the engine's side. The answer comes
// back to the lambda bound to this dialog, and a failure goes to the application's standard error
// display.
void TFrmHistoricoExecucoes::pesquisar(QDate inicial, QDate final) {
    motor_.pedir<TTabela>(
        [inicial, final](TDmdBD& dmd) {
            return dmd.historico().ConsultarExecucoes(inicial, final);
        },
        this,
        [this](TTabela execucoes) {
            dsrConsultaExecucoes_->definirTabela(std::move(execucoes));
            // With the new table loaded, the handler is called directly for row 0. When the period
            // has no runs, its bounds check returns, and the detail grids keep the tables they had
            // before.
            ui->grdExecucoes->irParaLinha(0);
            grdExecucoesLinhaAtualAlterada();
        },
        &TAplicacao::mostrarErroPadrao);
}

TGrade* TFrmHistoricoExecucoes::grdExecucoes() const {
    return ui->grdExecucoes;
}

TGrade* TFrmHistoricoExecucoes::grdLinhasExecucao() const {
    return ui->grdLinhasExecucao;
}

TGrade* TFrmHistoricoExecucoes::grdPedidosExecucao() const {
    return ui->grdPedidosExecucao;
}

// Rows outside the loaded table, including -1 when the grid has no current row, are ignored.
void TFrmHistoricoExecucoes::grdExecucoesLinhaAtualAlterada() {
    const int linha = ui->grdExecucoes->linhaAtual();
    if (linha < 0 || linha >= dsrConsultaExecucoes_->quantidadeLinhas())
        return;
    const QString id =
        TQuery::comoTexto(dsrConsultaExecucoes_->valor(linha, QStringLiteral("IDEXECUCAO")));
    // The exports of the run's lines and orders name the run by its start.
    const QString inicio = dsrConsultaExecucoes_->valor(linha, QStringLiteral("DTINICIO"))
                               .toDateTime()
                               .toString(QStringLiteral("dd-MM HH'h'mm"));
    ui->grdLinhasExecucao->definirNomeExportacao(QStringLiteral("Log da execução ") + inicio);
    ui->grdPedidosExecucao->definirNomeExportacao(QStringLiteral("Pedidos da execução ") + inicio);
    // The run id is captured as text. Both detail tables arrive in one answer and are replaced
    // together, so lines and orders always come from the same run.
    motor_.pedir<TDetalhesExecucao>(
        [id](TDmdBD& dmd) { return dmd.historico().ConsultarDetalhesExecucao(id); }, this,
        [this](TDetalhesExecucao detalhes) {
            dsrConsultaLinhasExecucao_->definirTabela(std::move(detalhes.linhas));
            dsrConsultaPedidosExecucao_->definirTabela(std::move(detalhes.pedidos));
        },
        &TAplicacao::mostrarErroPadrao);
}

// A run rolled back, or one with an order that failed, in red; the others in blue.
QVariant TFrmHistoricoExecucoes::grdExecucoesStylesGetContentStyle(int linha, int papel) const {
    const auto valor = [&](const char* campo) {
        return dsrConsultaExecucoes_->valor(linha, QString::fromLatin1(campo));
    };
    // Anything but the text "S" in CONFIRMADA counts as a failure, including an empty value.
    // Either CONFIRMADA "N", or CONFIRMADA "S" with FALHARAM 2, gives styComCorte; CONFIRMADA "S"
    // with FALHARAM 0 gives stySemCorte.
    const bool falha = TQuery::comoTexto(valor("CONFIRMADA")) != QLatin1String("S") ||
                       TQuery::comoDouble(valor("FALHARAM")) > 0;
    return (falha ? styRepo.styComCorte : styRepo.stySemCorte).papel(papel);
}
