/*
 * Main window: a page control with a hidden tab bar holds a menu page and the manual, automatic
 * and log pages. It switches between them through the menu buttons, their clickable titles, and
 * each page's voltarParaMenu signal. It passes the shared session and clock to the pages and
 * routes engine signals (log lines, progress, work done) to them. It opens the item-log dialog on
 * demand. Closing is guarded: while work runs or automatic mode is armed, it asks first. Once
 * confirmed, it sets sessao_.fechando, asks the engine to stop and closes when the engine reports
 * it is idle.
 */
#include "ui/main/uFrmPrincipal.h"

#include "inicio/Regional.h"
#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/uFrmLogItens.h"

#include "engine/ExecutorMotor.h"
#include "ui/Campos.h"
#include "ui/main/Sessao.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/main/TelaExecucaoManual.h"
#include "ui/main/TelaLog.h"
#include "ui/messages/UMensagem.h"
#include "ui_uFrmPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace {

const QString tituloPrograma = QStringLiteral(" - Integração WinThor x ORVA - versão: 2.0.0.0");

const QString perguntaAutomaticaArmada =
    QStringLiteral("A execução automática está ativa.\r\r"
                   "Parar a execução automática e fechar? Os pedidos aprovados a partir de agora "
                   "ficam pendentes até a próxima liberação.");

} // namespace

TFrmPrincipal::TFrmPrincipal(TSessao& sessao, QWidget* pai, Relogio relogio)
    : QWidget(pai), ui(std::make_unique<Ui::TFrmPrincipal>()), sessao_(sessao),
      relogio_(std::move(relogio)) {
    // With no clock given, the current local time is used, so the pages and FormShow always have a
    // clock to call.
    if (!relogio_)
        relogio_ = [] { return QDateTime::currentDateTime(); };
    setObjectName(QStringLiteral("FrmPrincipal"));
    ui->setupUi(this);
    // Each work page gets the session before any signal below can reach it.
    for (TPaginaTrabalho* pagina : std::initializer_list<TPaginaTrabalho*>{
             ui->tabExecucaoManual, ui->tabExecucaoAutomatica, ui->tabLog})
        pagina->definirSessao(sessao_);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The pages' widgets are placed for this size; smaller, they would overlap.
    resize(973, 483);
    setMinimumSize(973, 483);
    Campos::aplicarAparenciaJanela(this);
    setStyleSheet(folhaEstiloPrincipal());
    // The tab bar is hidden, so pages change only through irPara.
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
        // Titles get the filter for clicks; the buttons below get it for Enter.
        titulo->installEventFilter(this);
    }
    for (QToolButton* botao : {ui->btnExcucaoManual, ui->btnExcucaoAutomatica, ui->btnConsultarLog})
        botao->installEventFilter(this);

    connect(ui->tabExecucaoManual, &TTelaExecucaoManual::voltarParaMenu, this,
            &TFrmPrincipal::_irParaMenu);
    connect(ui->tabExecucaoAutomatica, &TTelaExecucaoAutomatica::voltarParaMenu, this,
            &TFrmPrincipal::_irParaMenu);
    connect(ui->tabLog, &TTelaLog::voltarParaMenu, this, &TFrmPrincipal::_irParaMenu);
    connect(ui->pgcPrincipal, &QTabWidget::currentChanged, this, &TFrmPrincipal::paginaMostrada);
    // The automatic page reads time from the same clock as this window.
    ui->tabExecucaoAutomatica->definirRelogio(relogio_);
    connect(ui->tabLog, &TTelaLog::logItensConsultado, this, &TFrmPrincipal::mostrarLogItens);

    TExecutorMotor& motor = sessao_.motor;
    connect(&motor, &TExecutorMotor::linhasExecucao, ui->tabExecucaoAutomatica,
            &TTelaExecucaoAutomatica::acrescentarAoLog);
    connect(&motor, &TExecutorMotor::progressoAlterado, this, &TFrmPrincipal::mostrarProgresso);
    // When the engine finishes, an open close question is withdrawn.
    connect(&motor, &TExecutorMotor::trabalhoConcluido, this,
            &TFrmPrincipal::retirarPerguntaAoFechar);
}

TFrmPrincipal::~TFrmPrincipal() = default;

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
    // Only the first showing centres the window and runs FormShow; later showings, such as after a
    // restore, leave position and pages as they are.
    if (mostrada_)
        return;
    mostrada_ = true;
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - frameGeometry().center() + pos());
    FormShow();
}

void TFrmPrincipal::FormShow() {
    // Every start shows the menu, whatever page the form was saved on.
    ui->pgcPrincipal->setCurrentWidget(ui->tabMenu);
    ui->pgcPrincipal->tabBar()->hide();
    const QDate hoje = relogio_().date();
    ui->tabExecucaoManual->definirDatas(hoje);
    ui->tabLog->definirDatas(hoje);
    const QString titulo = sessao_.rotina + tituloPrograma;
    setWindowTitle(titulo);
    // The application's name, not its display name: Qt appends a display name to the title
    // of every other window.
    QApplication::setApplicationName(titulo);
    ui->tabExecucaoAutomatica->definirUsuarioPadrao(sessao_.UsuarioLogado);
    // The automatic mode starts disarmed, so closing right after start needs no question.
    sessao_.ExecucaoAutomaticaAtiva = false;
}

// A title clicked opens its page as its button does; Enter on a focused menu button presses it,
// as Space does.
bool TFrmPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (auto* botao = qobject_cast<QToolButton*>(objeto);
            botao && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            // Returning true consumes the key, so Enter reaches only the click.
            botao->click();
            return true;
        }
    }
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        // Title clicks are not consumed; the event still goes to the base filter.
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
    // Changing page emits currentChanged, which reaches paginaMostrada.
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
    // Only the manual page has a hook run each time it is shown.
    if (ui->pgcPrincipal->widget(indice) == ui->tabExecucaoManual)
        ui->tabExecucaoManual->tabExecucaoManualShow();
}

bool TFrmPrincipal::execucaoEmAndamento() const {
    return ui->tabExecucaoManual->emExecucao() || ui->tabExecucaoAutomatica->emExecucao();
}

// What closing now would stop, asked in the words of what is running; empty when only a search
// is running, which the window simply lets end.
QString TFrmPrincipal::perguntaAoFechar() const {
    // A simulation is checked first, so it gets its own message even though execucaoEmAndamento
    // would also be true.
    if (ui->tabExecucaoManual->trabalho() == TTelaExecucaoManual::TTrabalho::simulacao)
        return QStringLiteral("Há uma simulação da liberação em andamento.\r\r"
                              "Interromper a simulação e fechar? A simulação não grava nada.");
    // A release on the manual page or any automatic run gets the release question. Other work,
    // such as a search, falls through to the empty answer.
    if (execucaoEmAndamento() &&
        (ui->tabExecucaoManual->trabalho() == TTelaExecucaoManual::TTrabalho::liberacao ||
         ui->tabExecucaoAutomatica->emExecucao()))
        return QStringLiteral("Há uma liberação de pedidos em andamento.\r\r"
                              "Interromper a liberação após o pedido atual e fechar?\r\r"
                              "Os pedidos já liberados continuam liberados; os demais continuam "
                              "pendentes para a próxima liberação.");
    return {};
}

// Closing while the engine works asks first; confirmed, the run stops at its next order boundary
// (keeping the orders it finished) and the window closes once the engine is idle. The question
// never holds the run: it goes on while the question is open. An armed automatic mode would end
// with the window without a word: closing asks then too.
void TFrmPrincipal::closeEvent(QCloseEvent* evento) {
    // The window closes at once when nothing is working and either a close is already under way or
    // automatic mode is not armed.
    const bool trabalhando = execucaoEmAndamento() || sessao_.motor.ocupado();
    if (!trabalhando && (sessao_.fechando || !sessao_.ExecucaoAutomaticaAtiva)) {
        QWidget::closeEvent(evento);
        return;
    }
    evento->ignore();
    // During a close already under way, further close requests are ignored until the engine idles
    // and the close is retried.
    if (sessao_.fechando)
        return;
    if (!trabalhando) {
        if (TMsg::Pergunta(perguntaAutomaticaArmada, QStringLiteral("Atenção"), true) !=
            RespostaSim)
            return;
    } else if (const QString pergunta = perguntaAoFechar(); !pergunta.isEmpty()) {
        // Marks the open message as this window's question, so retirarPerguntaAoFechar only ever
        // dismisses this one.
        perguntandoAoFechar_ = true;
        const int resposta = TMsg::Pergunta(pergunta, QStringLiteral("Atenção"), true);
        perguntandoAoFechar_ = false;
        if (resposta != RespostaSim)
            return;
    }
    sessao_.fechando = true;
    sessao_.ExecucaoAutomaticaAtiva = false;
    sessao_.motor.solicitarParada();
    if (!sessao_.motor.ocupado()) {
        // The engine is already idle; close is called again from the event loop, after this event
        // returns, and then passes the first test because fechando is set.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The single-shot connection makes only the first ocioso after this point retry the close.
    connect(&sessao_.motor, &TExecutorMotor::ocioso, this, &QWidget::close,
            Qt::SingleShotConnection);
}

void TFrmPrincipal::retirarPerguntaAoFechar() {
    TFrmMsg* pergunta = TMsg::Mensagens().FormMensagem();
    // Acts only while this window's question is up and still visible.
    if (!perguntandoAoFechar_ || !pergunta || !pergunta->isVisible())
        return;
    perguntandoAoFechar_ = false;
    // Answering no dismisses the question, so closeEvent takes its not-confirmed branch and the
    // window stays open.
    if (QPushButton* nao = pergunta->botao(RespostaNao))
        nao->click();
}

// "1.234 de 40.000": the bar's own "%v de %m" would write the numbers without separators.
void TFrmPrincipal::mostrarProgresso(int feitos, int maximo) {
    // The bar belongs to the manual page, and every progress signal from the engine is shown
    // there.
    QProgressBar* barra = ui->tabExecucaoManual->prgBar();
    barra->setMaximum(maximo);
    barra->setValue(feitos);
    barra->setFormat(
        QStringLiteral("%1 de %2").arg(NumeroContagem(feitos), NumeroContagem(maximo)));
}

void TFrmPrincipal::mostrarLogItens(const TTabela& itens) {
    // Created on first use and owned by this window; later calls reuse it, and mostrar blocks
    // until the operator closes it.
    if (!frmLogItens_)
        frmLogItens_ = new TFrmLogItens(sessao_.motor, this);
    frmLogItens_->mostrar(itens);
}
