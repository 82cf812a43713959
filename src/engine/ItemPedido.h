#pragma once

#include "db/ValorLote.h"

#include <QString>
#include <limits>
#include <vector>

class TDmdBD;

// Rows of values for a statement run once per row: one column per parameter, named by its
// first row; every row gives the same parameters in the same order.
struct TLinhasLote {
    std::vector<QString> nomes;
    std::vector<TColunaLote> colunas;
    int linhas = 0;

    void acrescentar(std::initializer_list<std::pair<QString, TValorLote>> linha) {
        if (nomes.empty())
            for (const auto& par : linha) {
                nomes.push_back(par.first);
                colunas.emplace_back();
            }
        size_t coluna = 0;
        for (const auto& par : linha)
            colunas[coluna++].push_back(par.second);
        ++linhas;
    }

    // Empty again, the room of its columns kept: a run fills the same lists order after order.
    void limpar() {
        for (TColunaLote& coluna : colunas)
            coluna.clear();
        linhas = 0;
    }
};

// One row of an order's item read, as the release decides on it and the item log records it.
struct TItemPedido {
    double produto = 0;
    double quantidade = 0;     // at the quantities' precision
    double quantidadeLida = 0; // as the database holds it
    double precoVenda = 0;
    double precoTabela = 0;
    double custoReposicao = 0;
    double custoContabil = 0;
    double custoReal = 0;
    double custoFinanceiro = 0;
    double estoqueGerencial = 0;
    double estoqueReservado = 0;
    double estoqueBloqueado = 0;
    double estoquePendente = 0;
    double estoqueAvariado = 0;
    double disponivel = 0;       // ESTDISP, 0 where null
    bool estoqueDefinido = true; // ESTDISP not null: the stock row has a QTESTGER
    double sequencia = 1;
    QString identidade; // the database's own identity of the item row, as text
};

// The item read sent ahead by SolicitarPedido (engine/ComandosMotor.h), in ascending quantity.
std::vector<TItemPedido> LerItensSolicitados(TDmdBD& dmd);

// Whether some product of the order asks, over all its rows, more than its defined available
// stock: the need-cut test of the search's statement, on rows already read.
bool ItensPrecisamCorte(const std::vector<TItemPedido>& itens);

// A row no longer in the order, whose quantity counts for nothing.
inline constexpr double semLinha = std::numeric_limits<double>::quiet_NaN();

// The order's quantity of each product, in the order of their first rows, from the quantity
// each row keeps (as the database holds it when uncut); a product without rows left asks
// nothing and is left out.
std::vector<std::pair<double, double>> SomarPorProduto(const std::vector<TItemPedido>& itens,
                                                       const std::vector<double>& quantidades);

// Adds the item-log rows of an order, from its items' figures, each with the quantity it kept.
void AcrescentarLogItens(TLinhasLote& log, double numeroPedido,
                         const std::vector<TItemPedido>& itens,
                         const std::vector<double>& quantidadesDepois);
