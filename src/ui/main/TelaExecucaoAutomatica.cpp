#include "ui/main/TelaExecucaoAutomatica.h"

#include "engine/ExecucaoAutomatica.h"
#include "engine/ExecutorMotor.h"
#include "inicio/Regional.h"
#include "operator/uUsuario.h"
#include "ui/Campos.h"
#include "ui/TratadorEventos.h"
#include "ui/lookup/ButtonEdit.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/main/DesenhosPrincipal.h"
#include "ui/main/Sessao.h"
#include "ui/messages/UMensagem.h"
#include "ui_TelaExecucaoAutomatica.h"

#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

constexpr int linhasMinimasNoLog = 20000;

} // namespace

TTelaExecucaoAutomatica::TTelaExecucaoAutomatica(QWidget* pai)
    : TPaginaTrabalho(pai), ui(std::make_unique<Ui::TTelaExecucaoAutomatica>()),
      relogio_([] { return QDateTime::currentDateTime(); }) {
    ui->setupUi(this);
    Campos::aplicarAparencia(this);
    conectarCampoCodigo(ui->btnEdtUsuarioAuto, this,
                        &TTelaExecucaoAutomatica::btnEdtUsuarioAutoPropertiesButtonClick,
                        &TTelaExecucaoAutomatica::btnEdtUsuarioAutoExit);

    ui->btnPlayAuto->setIcon(Desenhos::iniciar());
    ui->btnPararAuto->setIcon(Desenhos::parar());
    ui->btnVoltarMenu2->setIcon(Desenhos::voltar());

    conectarTratando(ui->btnPlayAuto, &QPushButton::clicked, this,
                     &TTelaExecucaoAutomatica::btnPlayAutoClick);
    conectarTratando(ui->btnPararAuto, &QPushButton::clicked, this,
                     &TTelaExecucaoAutomatica::btnPararAutoClick);
    conectarTratando(ui->btnExecutarAgora, &QPushButton::clicked, this,
                     &TTelaExecucaoAutomatica::btnExecutarAgoraClick);
    connect(ui->btnVoltarMenu2, &QPushButton::clicked, this,
            &TTelaExecucaoAutomatica::voltarParaMenu);
    ancorar({ui->memoLog}, esquerda | topo | direita | base);
    // A manual release of tens of thousands of orders writes hundreds of thousands of lines: the
    // log keeps the newest of them, never fewer than the maximum the operator set (the run
    // history, where the database has it, keeps every line).
    const auto limitarLog = [this](int maximo) {
        ui->memoLog->setMaximumBlockCount(std::max(maximo, linhasMinimasNoLog));
    };
    connect(ui->spnQtdLinhas, &QSpinBox::valueChanged, this, limitarLog);
    limitarLog(ui->spnQtdLinhas->value());
    ancorar({ui->btnVoltarMenu2}, esquerda | base);
    ancorar({ui->btnExecutarAgora, ui->btnPlayAuto, ui->btnPararAuto}, direita | base);

    // The window's timer ticks from its creation to the end of the program; each tick only
    // looks whether a run is due.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("timer"));
    timer_->setInterval(10000);
    conectarTratando(timer_, &QTimer::timeout, this, &TTelaExecucaoAutomatica::timerTimer);
    timer_->start();
}

TTelaExecucaoAutomatica::~TTelaExecucaoAutomatica() = default;

void TTelaExecucaoAutomatica::definirRelogio(Relogio relogio) {
    relogio_ = std::move(relogio);
}

void TTelaExecucaoAutomatica::definirUsuarioPadrao(const TUsuario& usuario) {
    ui->btnEdtUsuarioAuto->setText(NumeroInteiro(usuario.Matricula()));
    ui->edtDescricaoUsuarioAuto->setText(usuario.Nome());
}

QPlainTextEdit* TTelaExecucaoAutomatica::memoLog() const {
    return ui->memoLog;
}

void TTelaExecucaoAutomatica::acrescentarAoLog(const QStringList& linhas) {
    ui->memoLog->appendPlainText(linhas.join(u'\n'));
    // A hidden memo has not laid its text out for its size: scrolled now, it would keep an
    // offset its scroll bars do not show, and show a blank log when the page opens.
    if (ui->memoLog->isVisible())
        mostrarLinhasNovas();
    else
        linhasNovasForaDeVista_ = true;
}

// The cursor at the beginning of the last line, and the view following it: the memo's own way
// to scroll, which keeps its offset and its scroll bars together.
void TTelaExecucaoAutomatica::mostrarLinhasNovas() {
    QPlainTextEdit* memo = ui->memoLog;
    memo->setTextCursor(QTextCursor(memo->document()->lastBlock()));
    memo->ensureCursorVisible();
    memo->horizontalScrollBar()->setValue(0);
}

void TTelaExecucaoAutomatica::showEvent(QShowEvent* evento) {
    TPaginaTrabalho::showEvent(evento);
    // Once the memo has laid itself out at its size: a horizontal scroll bar that comes up then
    // takes a line off the view.
    if (std::exchange(linhasNovasForaDeVista_, false))
        QTimer::singleShot(0, this, &TTelaExecucaoAutomatica::mostrarLinhasNovas);
}

int TTelaExecucaoAutomatica::linhasLog() const {
    return ui->memoLog->document()->isEmpty() ? 0 : ui->memoLog->document()->blockCount();
}

void TTelaExecucaoAutomatica::btnPlayAutoClick() {
    if (ui->btnEdtUsuarioAuto->text().isEmpty()) {
        TMsg::Alerta(QStringLiteral("Informe o usuário"), QStringLiteral("Atenção"));
        ui->btnEdtUsuarioAuto->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Releases recorded under nobody would be untraceable: an unknown registration is refused
    // before anything changes.
    TUsuario usuario =
        TUsuario::PorMatricula(sessao().conexao, Campos::valor(ui->btnEdtUsuarioAuto));
    if (usuario.vazio()) {
        TMsg::Alerta(QStringLiteral("Usuário não encontrado"), QStringLiteral("Atenção"));
        ui->btnEdtUsuarioAuto->setFocus(Qt::OtherFocusReason);
        return;
    }
    sessao().UsuarioAutomatico = std::move(usuario);
    agendarProximaExecucao();
    sessao().ExecucaoAutomaticaAtiva = true;
    mostrarArmado(true);
}

void TTelaExecucaoAutomatica::btnPararAutoClick() {
    ui->edtProximaExecucao->clear();
    sessao().ExecucaoAutomaticaAtiva = false;
    if (emExecucao_) {
        // The run in progress finishes; the settings come back when it has, so no second run
        // (automatic or manual) can start inside this one.
        paradaDuranteExecucao_ = true;
        ui->btnPararAuto->setEnabled(false);
        return;
    }
    mostrarArmado(false);
}

void TTelaExecucaoAutomatica::btnExecutarAgoraClick() {
    if (!sessao().ExecucaoAutomaticaAtiva || emExecucao_)
        return;
    sessao().DataProximaExecucao = agora();
    timerTimer();
}

void TTelaExecucaoAutomatica::timerTimer() {
    if (!sessao().ExecucaoAutomaticaAtiva || emExecucao_ || sessao().fechando)
        return;
    if (agora() < sessao().DataProximaExecucao)
        return;
    sessao().ExecucaoAutomaticaAtiva = false;
    emExecucao_ = true;
    paradaDuranteExecucao_ = false;
    if (linhasLog() >= ui->spnQtdLinhas->value())
        ui->memoLog->clear();
    ui->btnExecutarAgora->setEnabled(false);
    executarProcessamento();
}

// Whatever goes wrong inside a run is written to the log; the schedule goes on.
void TTelaExecucaoAutomatica::executarProcessamento() {
    const TUsuario operador = sessao().UsuarioAutomatico;
    const int dias = Campos::valorOuUm(ui->spnQtdDias);
    const double rotina = sessao().CodigoRotina;
    const QDate hoje = agora().date();
    motor().pedir<bool>(
        [=](TDmdBD& dmd) {
            try {
                ExecutarProcessamentoAutomatico(dmd, operador, dias, rotina, hoje);
            } catch (const std::exception& erro) {
                dmd.RegistrarLogExecucao(QStringLiteral("ERRO: ") + mensagemDoErro(erro));
            }
            return true;
        },
        this, [this](bool) { rodadaTerminada(); },
        [this](const QString& mensagem) {
            // The engine could not even reach the database: the log says so, as for any run.
            acrescentarAoLog({FormatarMomentoLog(QDateTime::currentDateTime()) +
                              QStringLiteral(": ERRO: ") + mensagem});
            rodadaTerminada();
        });
}

void TTelaExecucaoAutomatica::rodadaTerminada() {
    emExecucao_ = false;
    emit execucaoTerminada();
    if (paradaDuranteExecucao_ || sessao().fechando) {
        mostrarArmado(false);
        return;
    }
    agendarProximaExecucao();
    sessao().ExecucaoAutomaticaAtiva = true;
    ui->btnExecutarAgora->setEnabled(true);
}

void TTelaExecucaoAutomatica::agendarProximaExecucao() {
    sessao().DataProximaExecucao =
        agora().addSecs(qint64(Campos::valorOuUm(ui->spnIntervaloMinutos)) * 60);
    ui->edtProximaExecucao->setText(FormatarMomentoLog(sessao().DataProximaExecucao));
}

void TTelaExecucaoAutomatica::btnEdtUsuarioAutoPropertiesButtonClick() {
    SelecionarCodigo(consultas(), TTipoConsulta::usuario, ui->btnEdtUsuarioAuto, this);
}

void TTelaExecucaoAutomatica::btnEdtUsuarioAutoExit() {
    ValidarCodigo(consultas(), TTipoConsulta::usuario, ui->btnEdtUsuarioAuto,
                  ui->edtDescricaoUsuarioAuto, QStringLiteral("Usuário não encontrado"));
}

void TTelaExecucaoAutomatica::mostrarArmado(bool armado) {
    for (QWidget* configuracao : std::initializer_list<QWidget*>{
             ui->btnEdtUsuarioAuto, ui->spnQtdDias, ui->spnQtdLinhas, ui->spnIntervaloMinutos,
             ui->btnPlayAuto, ui->btnVoltarMenu2})
        configuracao->setEnabled(!armado);
    ui->btnPararAuto->setEnabled(armado);
    ui->btnExecutarAgora->setEnabled(armado);
}
