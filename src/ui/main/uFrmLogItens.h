#pragma once

#include "ui/main/EstilosPrincipal.h"

#include <QDialog>
#include <QVariant>
#include <memory>

class TColunasGrade;
class TGrade;
namespace Ui {
class TFrmLogItens;
}

// The item log of one released order, cut items in red. It shows whatever the engine's
// item-log consultation holds, so it is created once and reused for every order.
class TFrmLogItens : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLogItens(QWidget* pai = nullptr);
    ~TFrmLogItens() override;

    // Shows the window modally, maximised; returns when the operator closes it.
    void mostrar();

    TGrade* grdLog() const;
    TColunasGrade* colunas() const { return colunas_; }

    // The style repository of this window.
    const struct { TEstilo styCorte{{}, Qt::red}; } styRepo;

    // Handler: a row whose quantity changed (its texts differ) is painted with styCorte.
    QVariant grdLogDBBandedTableView1StylesGetContentStyle(int linha, int papel) const;

    // The explanation of the current row's cut, under the grid; the button and a double click
    // open it with its figures in a grid of their own.
    void mostrarExplicacaoDaLinha();
    void btnExplicacaoCorteClick();
    QString textoExplicacao() const;

private:
    // The current row's order and product when its item was cut.
    bool itemCortado(int linha, double& pedido, double& produto) const;

    std::unique_ptr<Ui::TFrmLogItens> ui;
    TColunasGrade* colunas_ = nullptr;
};
