#include "ui/main/uFrmPrincipal.h"

#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/uFrmLogItens.h"

#include "ui/Campos.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/main/TelaExecucaoManual.h"
#include "ui/main/TelaLog.h"
#include "ui/messages/UMensagem.h"
#include "ui_uFrmPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

TFrmPrincipal* FrmPrincipal = nullptr;
TUsuario UsuarioLogado;
double CodigoRotina = 0;
bool ExecucaoAutomaticaAtiva = false;
QDateTime DataProximaExecucao;
TUsuario UsuarioAutomatico;

namespace {

const QString tituloPrograma = QStringLiteral(" - Integração WinThor x ORVA - versão: 2.0.0.0");

} // namespace

TFrmPrincipal::TFrmPrincipal(QWidget* pai, Relogio relogio)
    : QWidget(pai), ui(std::make_unique<Ui::TFrmPrincipal>()), relogio_(std::move(relogio)) {
    if (!relogio_)
        relogio_ = [] { return QDateTime::currentDateTime(); };
    setObjectName(QStringLiteral("FrmPrincipal"));
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(973, 483);
    Campos::aplicarAparenciaJanela(this);
    setStyleSheet(folhaEstiloPrincipal());
    ui->pgcPrincipal->tabBar()->hide();

    ui->btnExcucaoManual->setIcon(Desenhos::execucaoManual());
    ui->btnExcucaoAutomatica->setIcon(Desenhos::execucaoAutomatica());
    ui->btnConsultarLog->setIcon(Desenhos::consultarLog());
    connect(ui->btnExcucaoManual, &QToolButton::clicked, this,
            &TFrmPrincipal::_irParaExecuaoManual);
    connect(ui->btnExcucaoAutomatica, &QToolButton::clicked, this,
            &TFrmPrincipal::_irParaExecucaoAutomatica);
    connect(ui->btnConsultarLog, &QToolButton::clicked, this, &TFrmPrincipal::_irParaLog);
    for (QLabel* titulo : {ui->lblExecucaoManual, ui->lblExecucaoAutomatica, ui->lblConsultarLog}) {
        titulo->setCursor(Qt::PointingHandCursor);
        titulo->installEventFilter(this);
    }

    connect(ui->tabExecucaoManual, &TTelaExecucaoManual::voltarParaMenu, this,
            &TFrmPrincipal::_irParaMenu);
    connect(ui->tabExecucaoAutomatica, &TTelaExecucaoAutomatica::voltarParaMenu, this,
            &TFrmPrincipal::_irParaMenu);
    connect(ui->tabLog, &TTelaLog::voltarParaMenu, this, &TFrmPrincipal::_irParaMenu);
    connect(ui->pgcPrincipal, &QTabWidget::currentChanged, this, &TFrmPrincipal::paginaMostrada);
    connect(ui->tabExecucaoManual, &TTelaExecucaoManual::execucaoTerminada, this,
            &TFrmPrincipal::execucaoTerminada);
    connect(ui->tabExecucaoAutomatica, &TTelaExecucaoAutomatica::execucaoTerminada, this,
            &TFrmPrincipal::execucaoTerminada);
    ui->tabExecucaoAutomatica->definirRelogio(relogio_);

    FrmPrincipal = this;
    TelaExecucao = this;
}

TFrmPrincipal::~TFrmPrincipal() {
    if (TelaExecucao == this)
        TelaExecucao = nullptr;
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

TTelaExecucaoManual* TFrmPrincipal::telaExecucaoManual() const {
    return ui->tabExecucaoManual;
}

TTelaExecucaoAutomatica* TFrmPrincipal::telaExecucaoAutomatica() const {
    return ui->tabExecucaoAutomatica;
}

TTelaLog* TFrmPrincipal::telaLog() const {
    return ui->tabLog;
}

void TFrmPrincipal::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (mostrada_)
        return;
    mostrada_ = true;
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - frameGeometry().center() + pos());
    FormShow();
}

void TFrmPrincipal::FormShow() {
    ui->pgcPrincipal->setCurrentWidget(ui->tabMenu);
    ui->pgcPrincipal->tabBar()->hide();
    const QDate hoje = relogio_().date();
    ui->tabExecucaoManual->definirDatas(hoje);
    ui->tabLog->definirDatas(hoje);
    UsuarioLogado = inicio_.usuario;
    CodigoRotina = inicio_.codigoRotina;
    const QString titulo = inicio_.rotina + tituloPrograma;
    setWindowTitle(titulo);
    // The application's name, not its display name: Qt appends a display name to the title
    // of every other window.
    QApplication::setApplicationName(titulo);
    ui->tabExecucaoAutomatica->definirUsuarioPadrao(UsuarioLogado);
    ExecucaoAutomaticaAtiva = false;
}

bool TFrmPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        if (objeto == ui->lblExecucaoManual)
            _irParaExecuaoManual();
        else if (objeto == ui->lblExecucaoAutomatica)
            _irParaExecucaoAutomatica();
        else if (objeto == ui->lblConsultarLog)
            _irParaLog();
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFrmPrincipal::irPara(QWidget* pagina) {
    ui->pgcPrincipal->setCurrentWidget(pagina);
}

void TFrmPrincipal::_irParaExecuaoManual() {
    irPara(ui->tabExecucaoManual);
}

void TFrmPrincipal::_irParaExecucaoAutomatica() {
    irPara(ui->tabExecucaoAutomatica);
}

void TFrmPrincipal::_irParaMenu() {
    irPara(ui->tabMenu);
}

void TFrmPrincipal::_irParaLog() {
    irPara(ui->tabLog);
}

void TFrmPrincipal::paginaMostrada(int indice) {
    if (ui->pgcPrincipal->widget(indice) == ui->tabExecucaoManual)
        ui->tabExecucaoManual->tabExecucaoManualShow();
}

bool TFrmPrincipal::execucaoEmAndamento() const {
    return ui->tabExecucaoManual->emExecucao() || ui->tabExecucaoAutomatica->emExecucao();
}

void TFrmPrincipal::closeEvent(QCloseEvent* evento) {
    if (!execucaoEmAndamento()) {
        QWidget::closeEvent(evento);
        return;
    }
    evento->ignore();
    if (pararSolicitado_)
        return;
    pararSolicitado_ =
        TMsg::Pergunta(QStringLiteral("Há uma liberação de pedidos em andamento.\r\r"
                                      "Interromper a liberação após o pedido atual e fechar?"),
                       QStringLiteral("Atenção"), true) == RespostaSim;
}

void TFrmPrincipal::execucaoTerminada() {
    descarregarLog();
    ui->tabExecucaoManual->prgBar()->setUpdatesEnabled(true);
    desdeEventos_.invalidate();
    if (!pararSolicitado_)
        return;
    pararSolicitado_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

void TFrmPrincipal::adicionarLinhaLog(const QString& linha) {
    linhasPendentes_ << linha;
    if (!execucaoEmAndamento())
        descarregarLog();
}

void TFrmPrincipal::descarregarLog() {
    if (linhasPendentes_.isEmpty())
        return;
    QPlainTextEdit* memo = ui->tabExecucaoAutomatica->memoLog();
    memo->appendPlainText(linhasPendentes_.join(u'\n'));
    linhasPendentes_.clear();
    // The newest lines in sight, from their beginning.
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    memo->horizontalScrollBar()->setValue(0);
}

// The bar's text ("N de M") changes at every order, and a progress bar repaints itself at once
// for every new text: during a run it is drawn only when the window handles its events.
void TFrmPrincipal::iniciarProgresso(int maximo) {
    QProgressBar* barra = ui->tabExecucaoManual->prgBar();
    barra->setMaximum(maximo);
    barra->setValue(0);
    barra->setVisible(true);
    barra->setUpdatesEnabled(false);
}

void TFrmPrincipal::avancarProgresso() {
    QProgressBar* barra = ui->tabExecucaoManual->prgBar();
    barra->setValue(barra->value() + 1);
}

void TFrmPrincipal::processarEventos() {
    constexpr qint64 intervaloMs = 100;
    if (desdeEventos_.isValid() && desdeEventos_.elapsed() < intervaloMs)
        return;
    descarregarLog();
    QProgressBar* barra = ui->tabExecucaoManual->prgBar();
    barra->setUpdatesEnabled(true);
    QApplication::processEvents();
    barra->setUpdatesEnabled(!execucaoEmAndamento());
    desdeEventos_.start();
}

void TFrmPrincipal::mostrarErro(const QString& texto, const QString& titulo) {
    TMsg::Erro(texto, titulo);
}

void TFrmPrincipal::mostrarLogItens() {
    if (!frmLogItens_)
        frmLogItens_ = new TFrmLogItens(this);
    frmLogItens_->mostrar();
}
