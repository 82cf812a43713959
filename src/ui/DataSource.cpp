/*
 * A table model over one TTabela. definirTabela and fechar replace the whole table inside a model
 * reset, so bound views drop their rows and read everything again. Fields named with definirCampos
 * are stored in capitals, and headers look up their titles by the capitalised field name, so
 * lookups by field ignore case. Cell colours come from the Estilo callback.
 */
#include "ui/DataSource.h"

TDataSource::TDataSource(QObject* dono) : QAbstractTableModel(dono) {}

void TDataSource::definirTabela(TTabela tabela) {
    beginResetModel();
    tabela_ = std::move(tabela);
    aberta_ = true;
    endResetModel();
}

void TDataSource::fechar() {
    beginResetModel();
    tabela_ = {};
    aberta_ = false;
    endResetModel();
}

void TDataSource::definirCampos(const QStringList& campos) {
    beginResetModel();
    campos_.clear();
    // Stored in capitals, to match the keys of definirTitulo and the lookups of colunaDoCampo.
    for (const QString& campo : campos)
        campos_ << campo.toUpper();
    endResetModel();
}

void TDataSource::definirTitulo(const QString& campo, const QString& titulo) {
    titulos_.insert(campo.toUpper(), titulo);
    const int coluna = colunaDoCampo(campo);
    // A title for a field that is not shown is kept for later, with no header signal.
    if (coluna >= 0)
        emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

void TDataSource::definirTitulos(
    std::initializer_list<std::pair<const char*, const char*>> titulos) {
    for (const auto& [campo, titulo] : titulos)
        definirTitulo(QString::fromLatin1(campo), QString::fromUtf8(titulo));
}

QString TDataSource::campoDaColuna(int coluna) const {
    // A column out of range gives an empty name.
    if (!campos_.isEmpty())
        return campos_.value(coluna);
    return tabela_.colunas.value(coluna).toUpper();
}

int TDataSource::colunaDoCampo(const QString& campo) const {
    if (!campos_.isEmpty())
        return int(campos_.indexOf(campo.toUpper()));
    return tabela_.coluna(campo);
}

int TDataSource::rowCount(const QModelIndex& pai) const {
    // A flat table: only the invisible root has rows.
    return pai.isValid() ? 0 : tabela_.quantidadeLinhas();
}

int TDataSource::columnCount(const QModelIndex& pai) const {
    if (pai.isValid())
        return 0;
    return int(campos_.isEmpty() ? tabela_.colunas.size() : campos_.size());
}

QVariant TDataSource::data(const QModelIndex& indice, int papel) const {
    // A view can ask for a row the current table no longer has.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return tabela_.valor(indice.row(), campoDaColuna(indice.column()));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // With no style set, the invalid variant leaves the view's default colours.
        return estilo_ ? estilo_(indice.row(), papel) : QVariant();
    default:
        return {};
    }
}

QVariant TDataSource::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    const QString campo = campoDaColuna(secao);
    // Without a title, the header shows the capitalised field name.
    return titulos_.value(campo, campo);
}
