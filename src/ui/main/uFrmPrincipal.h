#pragma once

#include "engine/InterfaceTela.h"
#include "operator/uUsuario.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

// What start-up has read of the command line for the window.
struct TDadosInicio {
    TUsuario usuario;        // the operator of argument 1
    double codigoRotina = 0; // argument 5 as a number
    QString rotina;          // argument 5 as typed: it heads the caption
};

class TFrmLogItens;
class TTelaExecucaoAutomatica;
class TTelaExecucaoManual;
class TTelaLog;
namespace Ui {
class TFrmPrincipal;
}

// The main window: a menu and three working pages (manual release, automatic mode, release
// log) on a page control without tabs. It is the engine's screen: execution-log lines,
// progress, error dialog and item-log window all come through it.
//
// Start-up creates the data module DmdBD (bound to BDWinthor) first, then this window, and
// shows it with the operator and routine code it has read; the first show makes them the
// start-up values and fills the pages.
class TFrmPrincipal : public QWidget, public ITelaExecucao {
    Q_OBJECT

public:
    using Relogio = std::function<QDateTime()>;

    // `relogio` gives "now" to the automatic mode and "today" to the date fields; the system
    // clock when empty.
    explicit TFrmPrincipal(QWidget* pai = nullptr, Relogio relogio = {});
    ~TFrmPrincipal() override;

    // Start-up's operator and routine, before the first show.
    void definirInicio(const TDadosInicio& dados) { inicio_ = dados; }

    TTelaExecucaoManual* telaExecucaoManual() const;
    TTelaExecucaoAutomatica* telaExecucaoAutomatica() const;
    TTelaLog* telaLog() const;
    // The item-log window, once it has been opened.
    TFrmLogItens* frmLogItens() const { return frmLogItens_; }

    // Handlers.
    void FormShow();
    void _irParaExecuaoManual();
    void _irParaExecucaoAutomatica();
    void _irParaMenu();
    void _irParaLog();

    // The engine's screen.
    void adicionarLinhaLog(const QString& linha) override;
    void iniciarProgresso(int maximo) override;
    void avancarProgresso() override;
    void processarEventos() override;
    void mostrarErro(const QString& texto, const QString& titulo) override;
    void mostrarLogItens() override;
    bool pararSolicitado() const override { return pararSolicitado_; }

    // A release (manual or automatic) is running.
    bool execucaoEmAndamento() const;

protected:
    void showEvent(QShowEvent* evento) override;
    // Closing during a run asks first; confirmed, the run stops at the next order boundary,
    // keeps the orders it finished, and the window closes then.
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void irPara(QWidget* pagina);
    void paginaMostrada(int indice);
    void descarregarLog();
    void execucaoTerminada();

    std::unique_ptr<Ui::TFrmPrincipal> ui;
    Relogio relogio_;
    TDadosInicio inicio_;
    bool mostrada_ = false;
    TFrmLogItens* frmLogItens_ = nullptr;
    bool pararSolicitado_ = false;
    // During a run the execution log takes its lines in batches and the window handles its
    // events a few times a second: redrawing the log at every line made a run several times
    // slower than the work itself.
    QStringList linhasPendentes_;
    QElapsedTimer desdeEventos_;
};

extern TFrmPrincipal* FrmPrincipal;

// Start-up values, set when the main window is first shown: the operator of the command line
// (blank when his login matches nobody) and the routine code.
extern TUsuario UsuarioLogado;
extern double CodigoRotina;

// The automatic mode: armed (the timer may start a run), when the next run is due, and the
// operator its releases are recorded under.
extern bool ExecucaoAutomaticaAtiva;
extern QDateTime DataProximaExecucao;
extern TUsuario UsuarioAutomatico;
