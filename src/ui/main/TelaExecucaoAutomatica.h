#pragma once

#include "ui/main/PaginaTrabalho.h"

#include <QDateTime>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QTimer;
class TUsuario;
namespace Ui {
class TTelaExecucaoAutomatica;
}

// The automatic screen (page tabExecucaoAutomatica of the main window): while armed, its timer
// releases everything approved in the last days once every interval, under the chosen operator,
// and the execution log shows what each run did.
class TTelaExecucaoAutomatica : public TPaginaTrabalho {
    Q_OBJECT

public:
    using Relogio = std::function<QDateTime()>;

    explicit TTelaExecucaoAutomatica(QWidget* pai = nullptr);
    ~TTelaExecucaoAutomatica() override;

    // The clock the schedule reads; the system clock unless a test gives another.
    void definirRelogio(Relogio relogio);
    QDateTime agora() const { return relogio_(); }

    // The operator proposed by default (the command line's): registration and name.
    void definirUsuarioPadrao(const TUsuario& usuario);

    QPlainTextEdit* memoLog() const;
    // Execution-log lines at the end of the log, the newest in sight from their beginning.
    void acrescentarAoLog(const QStringList& linhas);
    QTimer* timer() const { return timer_; }
    bool emExecucao() const { return emExecucao_; }

    // Handlers.
    void btnPlayAutoClick();
    void btnPararAutoClick();
    // "Executar agora": the run that is due next starts at once; the schedule then counts from
    // its end.
    void btnExecutarAgoraClick();
    void timerTimer();
    void btnEdtUsuarioAutoPropertiesButtonClick();
    void btnEdtUsuarioAutoExit();

signals:
    // A run ended.
    void execucaoTerminada();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void mostrarLinhasNovas();
    int linhasLog() const;
    void agendarProximaExecucao();
    void executarProcessamento();
    void rodadaTerminada();
    // Armed, the settings are locked and "Parar" and "Executar agora" are offered; stopped,
    // the other way round.
    void mostrarArmado(bool armado);

    std::unique_ptr<Ui::TTelaExecucaoAutomatica> ui;
    QTimer* timer_ = nullptr;
    Relogio relogio_;
    bool emExecucao_ = false;
    // "Parar" pressed while a run was going on: that run must not arm the mode again.
    bool paradaDuranteExecucao_ = false;
    // Lines came while the page was hidden (a manual release, a run seen from another page):
    // they are brought into sight when it shows.
    bool linhasNovasForaDeVista_ = false;
};
