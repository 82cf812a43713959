#pragma once

#include "ui/main/PaginaTrabalho.h"

#include <QDate>
#include <QSet>
#include <QVariant>
#include <functional>
#include <memory>

class QProgressBar;
class TColunasGrade;
class TDataSource;
class TOcupado;
struct TResumoLiberacao;
class TGrade;
namespace Ui {
class TTelaExecucaoManual;
}

// The manual screen (page tabExecucaoManual of the main window): the pending orders of a
// period, searched by order, customer and sales representative, their preview and their
// release in one run. Two filters narrow the list found without searching again, to the orders
// of one branch and to those lacking stock: what the page counts, previews, releases and
// exports is the list as it shows.
class TTelaExecucaoManual : public TPaginaTrabalho {
    Q_OBJECT

public:
    explicit TTelaExecucaoManual(QWidget* pai = nullptr);
    ~TTelaExecucaoManual() override;

    // The pending orders as the last search found them.
    TDataSource* dsrPesquisaPedidos() const { return dsrPesquisaPedidos_; }

    void definirDatas(const QDate& hoje);
    QProgressBar* prgBar() const;
    TGrade* grdPedidos() const;
    TColunasGrade* colunas() const { return colunas_; }

    // A search, a release or a preview is running: nothing on the page may start another or
    // change the filters meanwhile.
    bool emExecucao() const { return emExecucao_; }
    // What the engine is doing for the page.
    enum class TTrabalho { nenhum, liberacao, simulacao };
    TTrabalho trabalho() const { return trabalho_; }
    // The filters changed since the last search: the list no longer shows what they select.

    // Handlers.
    void _PesquisarManual();
    QVariant grdPedidosDBTableView1StylesGetContentStyle(int linha, int papel) const;
    void btnEdtCodClientePropertiesButtonClick();
    void btnEdtCodClienteExit();
    void btnEdtCodRCAPropertiesButtonClick();
    void btnEdtCodRCAExit();
    void btnEdtCodFilialPropertiesButtonClick();
    void btnEdtCodFilialExit();
    void btnLiberarPedidosManualClick();
    void btnSimularClick();
    void btnLiberarSelecionadosClick();
    void btnInterromperClick();
    void btnExportarClick();
    void tabExecucaoManualShow();

signals:
    // A release run ended (committed, failed or stopped).
    void execucaoTerminada();

private:
    // Searches with the filters, then runs `depois` (if the search went through). False when the
    // dates were refused (the operator has been told why).
    bool pesquisar(std::function<void()> depois = {});
    // Runs `trabalho` on a list the filters select now: with no list, or one the filters no
    // longer match, it searches again first.
    void comListaAtualizada(std::function<void()> trabalho);
    void marcarDesatualizada();
    void habilitarControles(bool habilitar);
    void liberar(const QSet<double>& pedidos, bool selecionados);
    void simular(const QSet<double>& pedidos, bool selecionados);
    void iniciarTrabalho(TTrabalho trabalho);
    double numeroDaLinha(int linha) const;
    // The distinct orders of the rows chosen in the grid.
    QSet<double> pedidosSelecionados() const;
    // Whether a row of the search passes the list's filters (branch, lacking stock).
    bool linhaNaLista(int linha) const;
    // The distinct orders of the list as it shows.
    QSet<double> numerosListados() const;
    // The list shows every row of the search: no filter leaves one out.
    bool listaCompleta() const;
    TTabela pedidosEscolhidos(const QSet<double>& pedidos, bool selecionados) const;
    void liberacaoTerminada(const TResumoLiberacao& resumo);
    void liberacaoFalhou(const QString& mensagem);
    // The page's controls come back and the window hears that the run is over.
    void execucaoEncerrada();

    std::unique_ptr<Ui::TTelaExecucaoManual> ui;
    TDataSource* dsrPesquisaPedidos_ = nullptr;
    // The wait cursor and "Pesquisando..." while the engine searches for the page.
    std::unique_ptr<TOcupado> ocupado_;
    TColunasGrade* colunas_ = nullptr;
    bool emExecucao_ = false;
    TTrabalho trabalho_ = TTrabalho::nenhum;
    bool listaDesatualizada_ = false;
};
