#pragma once

#include "ui/lookup/UFrmConsultaBase.h"

#include <memory>

namespace Ui {
class TFrmConsultaWinthor;
}

// The search dialog of every kind but suppliers: searches the register by description.
class TFrmConsultaWinthor : public TFrmConsultaBase {
    Q_OBJECT

public:
    explicit TFrmConsultaWinthor(const TConsulta& consulta, QWidget* dono = nullptr);
    ~TFrmConsultaWinthor() override;

protected:
    int buscar(const QString& texto) override;

private:
    std::unique_ptr<Ui::TFrmConsultaWinthor> ui;
};
