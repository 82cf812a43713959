#pragma once

#include "engine/ResumoLiberacao.h"
#include "ui/ExportacaoGrade.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>

class TGrade;
namespace Ui {
class TFrmSimulacao;
}

// The rows of a preview: one per order released as is, cancelled, skipped or failed, and one
// per cut item of an order released with cuts. Raw values in the edit role, the eye's text in
// the display role, red text for cuts and cancellations, blue otherwise.
class TModeloSimulacao : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TModeloSimulacao(const TResumoLiberacao& resumo, QObject* dono = nullptr);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;

    static QString textoDesfecho(TDesfechoPedido desfecho);

private:
    struct Linha {
        QList<QVariant> valores;
        bool corte = false;
    };
    QList<Linha> linhas_;
};

// The preview window: what "Liberar pedidos" would do to each listed order, with the run's
// summary above the grid. Nothing it shows has been written.
class TFrmSimulacao : public QDialog {
    Q_OBJECT

public:
    TFrmSimulacao(const TResumoLiberacao& resumo, QWidget* pai = nullptr);
    ~TFrmSimulacao() override;

    TGrade* grdSimulacao() const;

private:
    std::unique_ptr<Ui::TFrmSimulacao> ui;
    TModeloSimulacao* modelo_ = nullptr;
};
