#pragma once

#include "db/Tabela.h"
#include "engine/ExplicacaoCorte.h"
#include "ui/main/EstilosPrincipal.h"

#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TColunasGrade;
class TDataSource;
class TExecutorMotor;
class QLabel;
class TGrade;
namespace Ui {
class TFrmLogItens;
}

// The item log of one released order, cut items in red. It is created once and reused for every
// order.
class TFrmLogItens : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLogItens(TExecutorMotor& motor, QWidget* pai = nullptr);
    ~TFrmLogItens() override;

    // Shows the item log of one order modally, maximised; returns when the operator closes it.
    void mostrar(TTabela itens);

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

private:
    // The current row's order and product when its item was cut.
    bool itemCortado(int linha, double& pedido, double& produto) const;
    // Asks the engine for the explanations of the current row's cut, then `mostrar` with them
    // (nullopt: no explanation table); nothing when the row was not cut.
    void comExplicacoes(
        std::function<void(double, const std::optional<std::vector<TExplicacaoCorte>>&)> mostrar);

    std::unique_ptr<Ui::TFrmLogItens> ui;
    TExecutorMotor& motor_;
    TDataSource* dsrConsultaLogItem_;
    TColunasGrade* colunas_ = nullptr;
    QLabel* arquivoSalvo_ = nullptr;
};
