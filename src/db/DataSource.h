#pragma once

#include "db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <functional>

// A data source: a table model over a query's result set. A view bound to it follows every
// reopening of the query. Columns are the fields named with definirCampos (so a grid keeps
// its columns while the query is closed), or all the result's columns when none are named.
class TDataSource : public QAbstractTableModel {
    Q_OBJECT

public:
    // A per-row style, asked for each cell with the cell's row and the item role
    // (foreground, background); an empty variant leaves the view's default.
    using Estilo = std::function<QVariant(int linha, int papel)>;

    explicit TDataSource(QObject* dono = nullptr, TQuery* query = nullptr);

    // Points the data source at another query. With assumirPosse the data source takes the
    // query over and releases it when it is replaced, so lookups can hand over new result
    // sets freely.
    void definirQuery(TQuery* query, bool assumirPosse = false);
    TQuery* query() const { return query_; }

    void definirCampos(const QStringList& campos);
    void definirTitulo(const QString& campo, const QString& titulo);
    void definirEstilo(Estilo estilo) { estilo_ = std::move(estilo); }
    QString campoDaColuna(int coluna) const;
    int colunaDoCampo(const QString& campo) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;

private:
    QPointer<TQuery> query_;
    QStringList campos_;
    QHash<QString, QString> titulos_;
    Estilo estilo_;
};
