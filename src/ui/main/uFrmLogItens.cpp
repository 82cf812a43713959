/*
 * Shows the items of one released order, with cut items in red, and explains each cut. mostrar
 * prepares the table by sorting it by product in dictionary order and adding a CORTADO column. It
 * loads the table into the single data source and then shows the reused dialog modally and
 * maximised. The style callback decides what counts as cut, by comparing the before and after
 * quantities as text. itemCortado reuses that callback, so colour and cut always agree. Each row
 * change asks the engine for the row's cut explanations and writes them under the grid. The button
 * and a double click open them in TFrmExplicacaoCorte, or alert when there are none.
 */
#include "ui/main/uFrmLogItens.h"

#include "db/Query.h"
#include "engine/ExecutorMotor.h"
#include "ui/Aplicacao.h"
#include "ui/Campos.h"
#include "ui/DataSource.h"
#include "ui/Grade.h"
#include "ui/TratadorEventos.h"
#include "ui/main/ArquivoSalvo.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui/main/FaixasGrade.h"
#include "ui/main/uFrmExplicacaoCorte.h"
#include "ui/messages/UMensagem.h"
#include "ui_uFrmLogItens.h"

#include <QCollator>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {

// The grid's view takes this name, and every column name begins with it.
const QString prefixo = QStringLiteral("grdLogDBBandedTableView1");

// NUMPED and CORTADO are the two hidden columns; the others are visible, in the order the grid
// shows them.
QList<TColunaGrade> colunasItens() {
    using F = TFormatoColuna;
    // The order's number is in the window's title; its exports write it on every row.
    auto coluna = [](const char* campo, F formato, int largura, bool oculta = false) {
        const QString nome = QString::fromLatin1(campo);
        return TColunaGrade{prefixo + nome, nome, formato, QString(), largura, oculta, oculta};
    };
    return {
        coluna("NUMPED", F::codigo, 120, true),
        coluna("CODPROD", F::codigo, 120),
        coluna("PRODUT", F::texto, 180),
        coluna("QTPEDANTES", F::quantidade, 120),
        coluna("QTPEDDEPOIS", F::quantidade, 120),
        coluna("PVENDAPED", F::moeda, 110),
        coluna("PTABELAPED", F::moeda, 110),
        coluna("VLCUSTOREPPED", F::moeda, 120),
        coluna("VLCUSTOREALPED", F::moeda, 120),
        coluna("VLCUSTOFINPED", F::moeda, 120),
        coluna("QTDISPONIVEL", F::quantidade, 200),
        coluna("QTESTGER", F::quantidade, 200),
        coluna("QTRESERV", F::quantidade, 200),
        coluna("QTBLOQUEADA", F::quantidade, 200),
        coluna("QTPENDENTE", F::quantidade, 200),
        coluna("QTINDENIZ", F::quantidade, 200),
        // Shown by the row's colour; the exports write it as a column of its own.
        coluna("CORTADO", F::texto, 0, true),
    };
}

// The field order here differs from the column order of colunasItens (QTDISPONIVEL comes last here
// but first among the stock columns in the grid). CORTADO is listed although the query does not
// supply it, because prepararItens appends it before the table is loaded.
TDataSource* novaFonteItens(QObject* dono) {
    auto* fonte = new TDataSource(dono);
    fonte->setObjectName(QStringLiteral("dsrConsultaLogItem"));
    fonte->definirCampos({"NUMPED", "CODPROD", "PRODUT", "QTPEDANTES", "QTPEDDEPOIS", "PVENDAPED",
                          "PTABELAPED", "VLCUSTOREPPED", "VLCUSTOREALPED", "VLCUSTOFINPED",
                          "QTESTGER", "QTRESERV", "QTBLOQUEADA", "QTPENDENTE", "QTINDENIZ",
                          "QTDISPONIVEL", "CORTADO"});
    fonte->definirTitulos({{"NUMPED", "NÚM. PEDIDO"},
                           {"CODPROD", "CÓD. PRODUTO"},
                           {"PRODUT", "PRODUTO"},
                           {"QTPEDANTES", "QTD. ANTES"},
                           {"QTPEDDEPOIS", "QTD. DEPOIS"},
                           {"PVENDAPED", "P. VENDA"},
                           {"PTABELAPED", "P. TABELA"},
                           {"VLCUSTOREPPED", "VL. CUSTO REP."},
                           {"VLCUSTOREALPED", "VL. CUSTO REAL"},
                           {"VLCUSTOFINPED", "VL CUSTO FIN."},
                           {"QTESTGER", "QTD. ESTOQUE GERENCIAL"},
                           {"QTRESERV", "QTD. ESTOQUE RESERVADO"},
                           {"QTBLOQUEADA", "QTD. ESTOQUE BLOQUEADO"},
                           {"QTPENDENTE", "QTD. ESTOQUE PENDENTE"},
                           {"QTINDENIZ", "QTD. ESTOQUE AVARIA"},
                           {"QTDISPONIVEL", "QTD. ESTOQUE DISPONÍVEL"},
                           {"CORTADO", "CORTADO"}});
    return fonte;
}

// QList::value returns an empty QVariant for an index out of range, so a missing column reads as
// whatever comoTexto makes of an empty value instead of failing.
QString textoDe(const QVariantList& linha, int coluna) {
    return TQuery::comoTexto(linha.value(coluna));
}

// An item whose quantity changed was cut: its row is drawn red.
bool quantidadeMudou(const QString& antes, const QString& depois) {
    // Both texts empty count as unchanged, so the item is not treated as cut.
    return antes != depois;
}

// The database orders the descriptions by their bytes ("ÁGUA" after "SARDINHA"); the window
// orders them as a dictionary does. Each row also says whether it was cut, for the exports.
void prepararItens(TTabela& itens) {
    // Column indices are looked up once, before the rows are reordered.
    const int produto = itens.coluna(QStringLiteral("PRODUT"));
    const int antes = itens.coluna(QStringLiteral("QTPEDANTES"));
    const int depois = itens.coluna(QStringLiteral("QTPEDDEPOIS"));
    QCollator colacao{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    // A stable sort keeps the database order of rows whose descriptions collate equal.
    std::stable_sort(itens.linhas.begin(), itens.linhas.end(),
                     [&](const QVariantList& a, const QVariantList& b) {
                         return colacao.compare(textoDe(a, produto), textoDe(b, produto)) < 0;
                     });
    // The CORTADO name is added to colunas and its value to the end of each row. antes "10" with
    // depois "8" gives "S"; "10" with "10" gives "N".
    itens.colunas << QStringLiteral("CORTADO");
    for (QVariantList& linha : itens.linhas)
        linha << (quantidadeMudou(textoDe(linha, antes), textoDe(linha, depois))
                      ? QStringLiteral("S")
                      : QStringLiteral("N"));
}

} // namespace

// The data source exists before setupUi, because the initialiser list creates it.
TFrmLogItens::TFrmLogItens(TExecutorMotor& motor, QWidget* pai)
    : QDialog(pai), ui(std::make_unique<Ui::TFrmLogItens>()), motor_(motor),
      dsrConsultaLogItem_(novaFonteItens(this)) {
    ui->setupUi(this);
    // Close and maximise, no minimise: the window is modal and opens maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Campos::aplicarAparenciaJanela(this);

    ui->grdLog->visao()->setObjectName(prefixo);
    ui->grdLog->definirNomeExportacao(QStringLiteral("Itens do pedido"));
    // The style callback is installed before the columns are bound, so the first table loaded is
    // already coloured.
    dsrConsultaLogItem_->definirEstilo([this](int linha, int papel) {
        return grdLogDBBandedTableView1StylesGetContentStyle(linha, papel);
    });
    colunas_ = new TColunasGrade(dsrConsultaLogItem_, colunasItens(), this);
    colunas_->aplicarEm(ui->grdLog);
    // The product description stretches, and the row count goes under the product code.
    ui->grdLog->definirColunaElastica(colunas_->coluna(QStringLiteral("PRODUT")));
    ui->grdLog->definirResumo(colunas_->coluna(QStringLiteral("CODPROD")),
                              TGrade::Resumo::contagem);
    // The bands follow the positions in colunasItens: 0 to 4 run from NUMPED to QTPEDDEPOIS, 5 to
    // 9 cover the price and cost columns, and 10 to 15 run from QTDISPONIVEL to QTINDENIZ.
    // CORTADO, at 16, is under no band.
    ui->faixasLog->definir(ui->grdLog,
                           {{QStringLiteral("Dados básicos"), 0, 4},
                            {QStringLiteral("Informações do item no pedido"), 5, 9},
                            {QStringLiteral("Informações do estoque do item no momento da "
                                            "avaliação"),
                             10, 15}});
    // A row change refreshes the explanation under the grid; a double click opens it in its own
    // window, as the button does.
    conectarTratando(ui->grdLog, &TGrade::linhaAtualAlterada, this,
                     &TFrmLogItens::mostrarExplicacaoDaLinha);
    conectarTratando(ui->grdLog, &TGrade::duploClique, this,
                     &TFrmLogItens::btnExplicacaoCorteClick);
    conectarTratando(ui->btnExplicacaoCorte, &QPushButton::clicked, this,
                     &TFrmLogItens::btnExplicacaoCorteClick);
    // Under the explanation, only once an export has written a file: the grid keeps the room.
    arquivoSalvo_ = novoRotuloArquivoSalvo(ui->grdLog, this);
    arquivoSalvo_->hide();
    ui->layoutLogItens->addWidget(arquivoSalvo_);
}

TFrmLogItens::~TFrmLogItens() = default;

TGrade* TFrmLogItens::grdLog() const {
    return ui->grdLog;
}

// prepararItens changes the table this call holds, and the table is then moved into the data
// source.
void TFrmLogItens::mostrar(TTabela itens) {
    prepararItens(itens);
    dsrConsultaLogItem_->definirTabela(std::move(itens));
    // The file saved belongs to the order shown before.
    arquivoSalvo_->clear();
    arquivoSalvo_->hide();
    // Restored, the window has its own size, centred on the main window.
    if (!isVisible() && !windowState().testFlag(Qt::WindowMaximized)) {
        resize(942, 539);
        Campos::posicionarSobre(this, parentWidget());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    // The first row becomes current, and its explanation is requested directly, not left to the
    // row signal.
    ui->grdLog->irParaLinha(0);
    executarTratando([this] { mostrarExplicacaoDaLinha(); });
    // Blocks until the operator closes the dialog. The same dialog is filled again by the next
    // call.
    exec();
}

QVariant TFrmLogItens::grdLogDBBandedTableView1StylesGetContentStyle(int linha, int papel) const {
    const auto texto = [&](const char* campo) {
        return TQuery::comoTexto(dsrConsultaLogItem_->valor(linha, QString::fromLatin1(campo)));
    };
    // An invalid QVariant means no style, so uncut rows keep the grid's default look.
    if (!quantidadeMudou(texto("QTPEDANTES"), texto("QTPEDDEPOIS")))
        return {};
    return styRepo.styCorte.papel(papel);
}

namespace {

const QString semTabela =
    QStringLiteral("Explicação do corte não disponível: este banco de dados ainda não tem a tabela "
                   "KZINTEGRACAOORVALOGCORTE.");
const QString semRegistro = QStringLiteral(
    "Explicação do corte não disponível: o item foi liberado antes de o banco de dados guardar "
    "as explicações.");

} // namespace

// On false, pedido and produto are left as the caller set them. The cut test is the ForegroundRole
// of the style callback, so a row counts as cut exactly when it is painted.
bool TFrmLogItens::itemCortado(int linha, double& pedido, double& produto) const {
    if (linha < 0 || linha >= dsrConsultaLogItem_->quantidadeLinhas() ||
        !grdLogDBBandedTableView1StylesGetContentStyle(linha, Qt::ForegroundRole).isValid())
        return false;
    const auto numero = [&](const char* campo) {
        return TQuery::comoDouble(dsrConsultaLogItem_->valor(linha, QString::fromLatin1(campo)));
    };
    pedido = numero("NUMPED");
    produto = numero("CODPROD");
    return true;
}

// When the current row is not cut, mostrar is never called and nothing is asked of the engine.
// Only pedido and the moved mostrar travel with the answer, which arrives later.
void TFrmLogItens::comExplicacoes(
    std::function<void(double, const std::optional<std::vector<TExplicacaoCorte>>&)> mostrar) {
    double pedido = 0, produto = 0;
    if (!itemCortado(ui->grdLog->linhaAtual(), pedido, produto))
        return;
    using TExplicacoes = std::optional<std::vector<TExplicacaoCorte>>;
    motor_.pedir<TExplicacoes>(
        [pedido, produto](TDmdBD& dmd) {
            return dmd.historico().ConsultarExplicacaoCorte(pedido, produto);
        },
        this,
        [mostrar = std::move(mostrar), pedido](TExplicacoes explicacoes) {
            mostrar(pedido, explicacoes);
        },
        &TAplicacao::mostrarErroPadrao);
}

// Label and button are reset first. An uncut row, for which comExplicacoes calls nothing,
// therefore leaves an empty label and a disabled button.
void TFrmLogItens::mostrarExplicacaoDaLinha() {
    ui->lblExplicacaoCorte->clear();
    ui->btnExplicacaoCorte->setEnabled(false);
    const int linha = ui->grdLog->linhaAtual();
    comExplicacoes([this, linha](double, const auto& explicacoes) {
        // The operator moved on meanwhile: a later answer is for the row he is on.
        if (ui->grdLog->linhaAtual() != linha)
            return;
        double pedido = 0, produto = 0;
        // Row unchanged since the request, so the product read again is the one asked about.
        itemCortado(linha, pedido, produto);
        QString texto;
        if (!explicacoes)
            texto = semTabela;
        else if (explicacoes->empty())
            texto = semRegistro;
        else
            for (const TExplicacaoCorte& explicacao : *explicacoes)
                texto += (texto.isEmpty() ? QString() : QStringLiteral("\n")) +
                         QStringLiteral("Corte do produto %1: ").arg(FormatarQuantidade(produto)) +
                         FormatarExplicacaoCorte(explicacao);
        ui->lblExplicacaoCorte->setText(texto);
        // The unavailable messages also enable the button, and a click then shows the same message
        // as an alert.
        ui->btnExplicacaoCorte->setEnabled(!texto.isEmpty());
    });
}

// No explanation table shows semTabela and an empty list shows semRegistro. Otherwise a modal
// TFrmExplicacaoCorte opens on the stack, with the order number and the explanations.
void TFrmLogItens::btnExplicacaoCorteClick() {
    comExplicacoes([this](double pedido, const auto& explicacoes) {
        if (!explicacoes || explicacoes->empty()) {
            TMsg::Alerta(explicacoes ? semRegistro : semTabela, QStringLiteral("Atenção"));
            return;
        }
        TFrmExplicacaoCorte janela(pedido, *explicacoes, this);
        janela.exec();
    });
}
