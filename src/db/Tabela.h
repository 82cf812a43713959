#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A result set as plain values: what a query read, handed from the engine's thread to the
// screens, which keep it for as long as they show it.
struct TTabela {
    QStringList colunas;
    std::vector<QVariantList> linhas;

    int quantidadeLinhas() const { return int(linhas.size()); }
    // The column's index, matched without regard to case; -1 when there is none.
    int coluna(const QString& nome) const {
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas[i].compare(nome, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant valor(int linha, int coluna) const {
        if (linha < 0 || linha >= quantidadeLinhas() || coluna < 0 ||
            coluna >= linhas[size_t(linha)].size())
            return {};
        return linhas[size_t(linha)][coluna];
    }
    QVariant valor(int linha, const QString& nomeColuna) const {
        return valor(linha, coluna(nomeColuna));
    }
};
Q_DECLARE_METATYPE(TTabela)
