#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <memory>

class QProgressBar;
class TColunasGrade;
namespace Ui {
class TTelaExecucaoManual;
}

// The manual screen (page tabExecucaoManual of the main window): the pending orders of a
// period, filtered by order, customer and sales representative, and their release in one run.
class TTelaExecucaoManual : public QWidget {
    Q_OBJECT

public:
    explicit TTelaExecucaoManual(QWidget* pai = nullptr);
    ~TTelaExecucaoManual() override;

    void definirDatas(const QDate& hoje);
    QProgressBar* prgBar() const;
    TColunasGrade* colunas() const { return colunas_; }

    // Handlers.
    void _PesquisarManual();
    QVariant grdPedidosDBTableView1StylesGetContentStyle(int linha, int papel) const;
    void btnEdtCodClientePropertiesButtonClick();
    void btnEdtCodClienteExit();
    void btnEdtCodRCAPropertiesButtonClick();
    void btnEdtCodRCAExit();
    void btnLiberarPedidosManualClick();
    void tabExecucaoManualShow();

signals:
    // "Voltar": the main window shows its menu.
    void voltarParaMenu();

private:
    void habilitarBotoes(bool habilitar);

    std::unique_ptr<Ui::TTelaExecucaoManual> ui;
    TColunasGrade* colunas_ = nullptr;
};
