#include "ui/lookup/UFrmConsultaWinthorFornecedor.h"

#include "ui_UFrmConsultaWinthorFornecedor.h"

namespace {

// The items of cmbFiltro, in their order.
enum Filtro { porDescricao, porCodigo, porCNPJ, porCPF };

} // namespace

TFrmConsultaWinthorFornecedor::TFrmConsultaWinthorFornecedor(QWidget* dono)
    : TFrmConsultaBase(dono), ui(std::make_unique<Ui::TFrmConsultaWinthorFornecedor>()) {
    ui->setupUi(this);
    ui->cmbFiltro->setCurrentIndex(porDescricao);
    ligarControles({ui->edtBusca,
                    ui->btnBuscar,
                    ui->grdResultado,
                    ui->btnSelecionar,
                    ui->btnCancelar,
                    {ui->cxLabel1, ui->cxLabel2},
                    16,
                    32});
}

TFrmConsultaWinthorFornecedor::~TFrmConsultaWinthorFornecedor() = default;

int TFrmConsultaWinthorFornecedor::buscar(const QString& texto) {
    switch (ui->cmbFiltro->currentIndex()) {
    case porCodigo:
        return TConsulta::PesquisarPorCodigoFormulario(TipoPesquisa, texto, dsResultado());
    case porCNPJ:
        return TConsulta::PesquisarPorCNPJ(TipoPesquisa, texto, dsResultado());
    case porCPF:
        return TConsulta::PesquisarPorCPF(TipoPesquisa, texto, dsResultado());
    default:
        return TConsulta::PesquisarPorDescricao(TipoPesquisa, texto, dsResultado());
    }
}
