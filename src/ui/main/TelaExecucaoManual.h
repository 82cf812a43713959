#pragma once

#include "ui/main/PaginaTrabalho.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>

class QProgressBar;
class TColunasGrade;
class TGrade;
namespace Ui {
class TTelaExecucaoManual;
}

// The manual screen (page tabExecucaoManual of the main window): the pending orders of a
// period, filtered by order, customer and sales representative, their preview and their
// release in one run.
class TTelaExecucaoManual : public TPaginaTrabalho {
    Q_OBJECT

public:
    explicit TTelaExecucaoManual(QWidget* pai = nullptr);
    ~TTelaExecucaoManual() override;

    void definirDatas(const QDate& hoje);
    QProgressBar* prgBar() const;
    TGrade* grdPedidos() const;
    TColunasGrade* colunas() const { return colunas_; }

    // A release or a preview is running: nothing on the page may start another or change the
    // filters meanwhile.
    bool emExecucao() const { return emExecucao_; }
    // The filters changed since the last search: the list no longer shows what they select.
    bool listaDesatualizada() const { return listaDesatualizada_; }

    // Handlers.
    void _PesquisarManual();
    QVariant grdPedidosDBTableView1StylesGetContentStyle(int linha, int papel) const;
    void btnEdtCodClientePropertiesButtonClick();
    void btnEdtCodClienteExit();
    void btnEdtCodRCAPropertiesButtonClick();
    void btnEdtCodRCAExit();
    void btnLiberarPedidosManualClick();
    void btnSimularClick();
    void btnExportarClick();
    void tabExecucaoManualShow();

signals:
    // A release run ended (committed, failed or stopped).
    void execucaoTerminada();

private:
    bool pesquisar();
    bool listaAtualizada();
    void marcarDesatualizada();
    void habilitarControles(bool habilitar);
    void comControlesBloqueados(const std::function<void()>& trabalho);

    std::unique_ptr<Ui::TTelaExecucaoManual> ui;
    TColunasGrade* colunas_ = nullptr;
    bool emExecucao_ = false;
    bool listaDesatualizada_ = false;
};
