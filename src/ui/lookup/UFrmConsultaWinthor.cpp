/*
 * The generated form builds the controls, and ligarControles gets them with one label, 13-pixel
 * button text and 16-pixel icons. buscar searches the register of the kind held in TipoPesquisa by
 * description into the shared data source.
 */
#include "ui/lookup/UFrmConsultaWinthor.h"

#include "ui_UFrmConsultaWinthor.h"

TFrmConsultaWinthor::TFrmConsultaWinthor(const TConsulta& consulta, QWidget* dono)
    : TFrmConsultaBase(consulta, dono), ui(std::make_unique<Ui::TFrmConsultaWinthor>()) {
    ui->setupUi(this);
    ligarControles({ui->edtBusca,
                    ui->btnBuscar,
                    ui->grdResultado,
                    ui->btnSelecionar,
                    ui->btnCancelar,
                    {ui->cxLabel1},
                    13,
                    16});
}

TFrmConsultaWinthor::~TFrmConsultaWinthor() = default;

int TFrmConsultaWinthor::buscar(const QString& texto) {
    return consulta().PesquisarPorDescricao(TipoPesquisa, texto, dsResultado());
}
