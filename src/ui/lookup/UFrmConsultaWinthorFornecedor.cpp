/*
 * Builds the supplier search dialog on TFrmConsultaBase and answers its buscar calls by passing
 * the typed text to one of four TConsulta searches, chosen by the current cmbFiltro item. The
 * results are written into the base class's dsResultado.
 */
#include "ui/lookup/UFrmConsultaWinthorFornecedor.h"

#include "ui_UFrmConsultaWinthorFornecedor.h"

namespace {

// The items of cmbFiltro, in their order.
enum Filtro { porDescricao, porCodigo, porCNPJ, porCPF };

} // namespace

TFrmConsultaWinthorFornecedor::TFrmConsultaWinthorFornecedor(const TConsulta& consulta,
                                                             QWidget* dono)
    : TFrmConsultaBase(consulta, dono), ui(std::make_unique<Ui::TFrmConsultaWinthorFornecedor>()) {
    ui->setupUi(this);
    // Starts on the description search. The enum values must follow cmbFiltro's item order, or
    // each item would run another item's search.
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
        return consulta().PesquisarPorCodigoFormulario(TipoPesquisa, texto, dsResultado());
    case porCNPJ:
        return consulta().PesquisarPorCNPJ(TipoPesquisa, texto, dsResultado());
    case porCPF:
        return consulta().PesquisarPorCPF(TipoPesquisa, texto, dsResultado());
    // Any index outside the enum falls back to the description search, including -1 when no item
    // is selected.
    default:
        return consulta().PesquisarPorDescricao(TipoPesquisa, texto, dsResultado());
    }
}
