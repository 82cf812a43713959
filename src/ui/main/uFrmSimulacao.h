#pragma once

#include "engine/ResumoLiberacao.h"
#include "ui/main/ModeloTabela.h"

#include <QDialog>
#include <memory>
#include <optional>

class TGrade;
namespace Ui {
class TFrmSimulacao;
}

// The rows of a preview: one per order released as is, cancelled, skipped or failed, and one
// per cut item of an order released with cuts, with the explanation of the cut. Cuts and
// cancellations in red, the rest in blue.
class TModeloSimulacao : public TModeloTabela {
    Q_OBJECT

public:
    explicit TModeloSimulacao(const TResumoLiberacao& resumo, QObject* dono = nullptr);

    static QString textoDesfecho(TDesfechoPedido desfecho);
    // The cut explained by a row, when the row is a cut item.
    std::optional<TExplicacaoCorte> explicacao(int linha) const;
    double pedido(int linha) const;

private:
    QList<std::optional<TExplicacaoCorte>> explicacoes_;
};

// The preview window: what "Liberar pedidos" would do to each listed order, with the run's
// summary above the grid; a cut line opens its explanation. Nothing it shows has been written.
class TFrmSimulacao : public QDialog {
    Q_OBJECT

public:
    TFrmSimulacao(const TResumoLiberacao& resumo, QWidget* pai = nullptr);
    ~TFrmSimulacao() override;

    TGrade* grdSimulacao() const;

    // Handler: the explanation of the current row's cut, when it is a cut item.
    void btnExplicarCorteClick();

private:
    std::unique_ptr<Ui::TFrmSimulacao> ui;
    TModeloSimulacao* modelo_ = nullptr;
};
