#pragma once

#include "ui/main/PaginaTrabalho.h"

#include <QDate>
#include <QVariant>
#include <memory>

class TColunasGrade;
namespace Ui {
class TTelaLog;
}

// The log screen (page tabLog of the main window): the logged releases of a period, filtered
// by order, customer and sales representative, cut orders in red, and the item log of one.
class TTelaLog : public TPaginaTrabalho {
    Q_OBJECT

public:
    explicit TTelaLog(QWidget* pai = nullptr);
    ~TTelaLog() override;

    void definirDatas(const QDate& hoje);
    TColunasGrade* colunas() const { return colunas_; }

    // Handlers.
    void btnEdtCodClienteLogExit();
    void btnEdtCodClienteLogPropertiesButtonClick();
    void btnEdtCodRCALogPropertiesButtonClick();
    void btnEdtCodRCALogExit();
    QVariant grdLogPedidosStylesGetContentStyle(int linha, int papel) const;
    void btnPesquisarLogClick();
    void _VerLogItens();
    void btnHistoricoExecucoesClick();

private:
    std::unique_ptr<Ui::TTelaLog> ui;
    TColunasGrade* colunas_ = nullptr;
};
