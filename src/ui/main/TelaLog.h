#pragma once

#include "ui/main/PaginaTrabalho.h"

#include <QDate>
#include <QVariant>
#include <memory>

class TColunasGrade;
class TDataSource;
struct TTabela;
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
    TDataSource* dsrConsultaLogCabecalho() const { return dsrConsultaLogCabecalho_; }

    // Handlers.
    void btnEdtCodClienteLogExit();
    void btnEdtCodClienteLogPropertiesButtonClick();
    void btnEdtCodRCALogPropertiesButtonClick();
    void btnEdtCodRCALogExit();
    QVariant grdLogPedidosStylesGetContentStyle(int linha, int papel) const;
    void btnPesquisarLogClick();
    void _VerLogItens();
    void btnHistoricoExecucoesClick();

signals:
    // The item log of one order, for its window.
    void logItensConsultado(const TTabela& itens);

private:
    void habilitarControles(bool habilitar);

    std::unique_ptr<Ui::TTelaLog> ui;
    TDataSource* dsrConsultaLogCabecalho_ = nullptr;
    TColunasGrade* colunas_ = nullptr;
};
