/*
 * Adapts a TQuery's result set to Qt's table model. Columns come from the uppercased field names
 * given to definirCampos, else from the query's own columns, and each cell is read by field name
 * through the query's column index. The query's resultadoAlterando and resultadoAlterado signals
 * bracket every change in a model reset. Headers and cell colours come from the titles set here
 * and the style callback.
 */
#include "db/DataSource.h"

#include "db/Query.h"

TDataSource::TDataSource(QObject* dono, TQuery* query) : QAbstractTableModel(dono) {
    definirQuery(query);
}

void TDataSource::definirQuery(TQuery* query, bool assumirPosse) {
    // Handing over the current query again returns before any reset.
    if (query == query_)
        return;
    beginResetModel();
    if (query_) {
        disconnect(query_, nullptr, this, nullptr);
        // Only a query this object was made parent of (assumirPosse) is deleted; one owned
        // elsewhere is just disconnected.
        if (query_->parent() == this)
            delete query_.data();
    }
    query_ = query;
    if (query_) {
        if (assumirPosse)
            query_->setParent(this);
        connect(query_, &TQuery::resultadoAlterando, this, &TDataSource::beginResetModel);
        connect(query_, &TQuery::resultadoAlterado, this, &TDataSource::endResetModel);
    }
    endResetModel();
}

void TDataSource::definirCampos(const QStringList& campos) {
    beginResetModel();
    campos_.clear();
    // Names are kept uppercased, so colunaDoCampo and definirTitulo match them whatever case a
    // caller uses.
    for (const QString& campo : campos)
        campos_ << campo.toUpper();
    endResetModel();
}

void TDataSource::definirTitulo(const QString& campo, const QString& titulo) {
    titulos_.insert(campo.toUpper(), titulo);
    const int coluna = colunaDoCampo(campo);
    if (coluna >= 0)
        emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QString TDataSource::campoDaColuna(int coluna) const {
    if (!campos_.isEmpty())
        return campos_.value(coluna);
    return query_ ? query_->colunas().value(coluna) : QString();
}

int TDataSource::colunaDoCampo(const QString& campo) const {
    if (!campos_.isEmpty())
        return int(campos_.indexOf(campo.toUpper()));
    return query_ ? query_->indiceColuna(campo) : -1;
}

int TDataSource::rowCount(const QModelIndex& pai) const {
    // A flat table: a valid parent has no rows, and a closed query shows none.
    if (pai.isValid() || !query_ || !query_->aberta())
        return 0;
    return query_->quantidadeLinhas();
}

int TDataSource::columnCount(const QModelIndex& pai) const {
    if (pai.isValid())
        return 0;
    if (!campos_.isEmpty())
        return int(campos_.size());
    return query_ ? int(query_->colunas().size()) : 0;
}

QVariant TDataSource::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || !query_ || indice.row() >= rowCount())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // With fields ["B","A"], column 0 reads the query's column B, wherever it sits in the
        // result.
        return query_->valor(indice.row(), query_->indiceColuna(campoDaColuna(indice.column())));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return estilo_ ? estilo_(indice.row(), papel) : QVariant();
    default:
        return {};
    }
}

QVariant TDataSource::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    const QString campo = campoDaColuna(secao);
    // A title given here wins over the query's label; with no query the field name itself is
    // shown.
    if (titulos_.contains(campo))
        return titulos_.value(campo);
    return query_ ? query_->rotulo(campo) : campo;
}
