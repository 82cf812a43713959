#pragma once

#include "db/Tabela.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

struct TSessao;
class TFrmLogItens;
class TTelaExecucaoAutomatica;
class TTelaExecucaoManual;
class TTelaLog;
namespace Ui {
class TFrmPrincipal;
}

// The main window: a menu and three working pages (manual release, automatic mode, release
// log) on a page control without tabs. The engine's execution-log lines and progress come to it
// in batches from the engine's thread; it shows them without ever waiting for the engine.
//
// Start-up creates the session (connection, engine, operator, routine) first, then this window;
// the first show fills the pages from it.
class TFrmPrincipal : public QWidget {
    Q_OBJECT

public:
    using Relogio = std::function<QDateTime()>;

    // `relogio` gives "now" to the automatic mode and "today" to the date fields; the system
    // clock when empty.
    explicit TFrmPrincipal(TSessao& sessao, QWidget* pai = nullptr, Relogio relogio = {});
    ~TFrmPrincipal() override;

    TSessao& sessao() const { return sessao_; }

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

    // What the engine tells: a run's progress (its lines go to the automatic page's log).
    void mostrarProgresso(int feitos, int maximo);
    // The item log of one order, in its window (created on first use).
    void mostrarLogItens(const TTabela& itens);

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
    QString perguntaAoFechar() const;
    // The run the close question asks about has ended first: the question is answered "Não"
    // for the operator, so it never stands, stale, above the run's report or the preview.
    void retirarPerguntaAoFechar();
    void paginaMostrada(int indice);

    std::unique_ptr<Ui::TFrmPrincipal> ui;
    TSessao& sessao_;
    Relogio relogio_;
    bool mostrada_ = false;
    TFrmLogItens* frmLogItens_ = nullptr;
    bool perguntandoAoFechar_ = false;
};
