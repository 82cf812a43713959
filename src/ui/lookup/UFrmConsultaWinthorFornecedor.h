#pragma once

#include "ui/lookup/UFrmConsultaBase.h"

#include <memory>

namespace Ui {
class TFrmConsultaWinthorFornecedor;
}

// The supplier search dialog: by description, code, CNPJ or CPF, as chosen in cmbFiltro.
class TFrmConsultaWinthorFornecedor : public TFrmConsultaBase {
    Q_OBJECT

public:
    explicit TFrmConsultaWinthorFornecedor(const TConsulta& consulta, QWidget* dono = nullptr);
    ~TFrmConsultaWinthorFornecedor() override;

protected:
    int buscar(const QString& texto) override;

private:
    std::unique_ptr<Ui::TFrmConsultaWinthorFornecedor> ui;
};
