#pragma once

#include "engine/ExplicacaoCorte.h"

#include <QDialog>
#include <memory>
#include <vector>

class TGrade;
class TModeloTabela;
namespace Ui {
class TFrmExplicacaoCorte;
}

// Why the items of an order were cut: the sentence the operator reads, and a grid with the stock
// figures and one row per earlier order of the run that took the product, which can be exported.
class TFrmExplicacaoCorte : public QDialog {
    Q_OBJECT

public:
    TFrmExplicacaoCorte(double pedido, const std::vector<TExplicacaoCorte>& explicacoes,
                        QWidget* pai = nullptr);
    ~TFrmExplicacaoCorte() override;

    TGrade* grdExplicacao() const;
    QString texto() const;

private:
    std::unique_ptr<Ui::TFrmExplicacaoCorte> ui;
    TModeloTabela* modelo_ = nullptr;
};
