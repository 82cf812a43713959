#pragma once

#include "db/Tabela.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <functional>

// A data source: a table model over a result set the screens hold. A view bound to it follows
// every new result. Columns are the fields named with definirCampos (so a grid keeps its
// columns while there is no result), or all the result's columns when none are named.
class TDataSource : public QAbstractTableModel {
    Q_OBJECT

public:
    // A per-row style, asked for each cell with the cell's row and the item role
    // (foreground, background); an empty variant leaves the view's default.
    using Estilo = std::function<QVariant(int linha, int papel)>;

    explicit TDataSource(QObject* dono = nullptr);

    // Shows `tabela` in place of what was shown; aberta() is true from then on.
    void definirTabela(TTabela tabela);
    // Shows nothing (the grid keeps its columns).
    void fechar();
    const TTabela& tabela() const { return tabela_; }
    bool aberta() const { return aberta_; }
    int quantidadeLinhas() const { return tabela_.quantidadeLinhas(); }
    // The value of a field in a row of the result, or an invalid value.
    QVariant valor(int linha, const QString& campo) const { return tabela_.valor(linha, campo); }

    void definirCampos(const QStringList& campos);
    void definirTitulo(const QString& campo, const QString& titulo);
    // Titles for several fields at once: pairs of field and title.
    void definirTitulos(std::initializer_list<std::pair<const char*, const char*>> titulos);
    void definirEstilo(Estilo estilo) { estilo_ = std::move(estilo); }
    QString campoDaColuna(int coluna) const;
    int colunaDoCampo(const QString& campo) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao,
                        int papel = Qt::DisplayRole) const override;

private:
    TTabela tabela_;
    bool aberta_ = false;
    QStringList campos_;
    QHash<QString, QString> titulos_;
    Estilo estilo_;
};
