#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

struct TItemPedido;
struct TLinhasLote;

// An earlier order of the same run that reserved some of a product.
struct TReservaAnterior {
    double pedido = 0;
    double quantidade = 0;
};

// Why an item was cut: the stock figures of the availability the order saw and how the run's
// earlier orders made it.
struct TExplicacaoCorte {
    double produto = 0;
    double sequencia = 0;
    double quantidadePedida = 0;
    double quantidadeServida = 0;
    double quantidadeCortada = 0;
    double estoqueGerencial = 0;
    double estoqueReservado = 0; // as read for this order: the run's earlier reservations in it
    double estoqueBloqueado = 0;
    // Counts in the search's lack-of-stock mark, not in the release's availability.
    double estoquePendente = 0;
    double reservadoAntes = 0;                // reserved before the run began
    double reservadoExecucao = 0;             // the sum of `anteriores`
    double servidoNoPedido = 0;               // earlier rows of the same product in this order
    double disponivel = 0;                    // what this row could be served
    std::vector<TReservaAnterior> anteriores; // in the order the run took them
};

// The explanation in one Portuguese sentence, as the operator reads it.
QString FormatarExplicacaoCorte(const TExplicacaoCorte& explicacao);

// A quantity as the explanation writes it: whole numbers bare, decimals after a comma.
QString FormatarQuantidade(double quantidade);

// What this run's committed orders reserved, per stock row, kept in memory for one run. An
// order is added once the database has kept its writes, so an order undone never counts.
class TReservasExecucao {
public:
    void acrescentar(const QString& filial, double pedido,
                     const std::vector<std::pair<double, double>>& reservaPorProduto);

    // The explanation of a cut row: `item` with the availability it was decided on.
    TExplicacaoCorte explicar(const QString& filial, const TItemPedido& item,
                              double servidoNoPedido, double servida, double cortada) const;

private:
    using TPorProduto = QHash<double, std::vector<TReservaAnterior>>;
    // The stock rows of a branch, found along a short list: a run meets few branches, and a
    // branch's text hashed at every reservation cost more than its comparison.
    TPorProduto& daFilial(const QString& filial);
    const TPorProduto* daFilial(const QString& filial) const;

    // A run of 100,000 orders keeps about a million of them, spread over thousands of stock
    // rows: each row's list grows by a quarter, not twice its size (see acrescentar).
    std::vector<std::pair<QString, TPorProduto>> porFilial_;
};

// Adds the rows of the cut explanation table for the cut items of one order: one per earlier
// order that took the product, or one without an earlier order.
void AcrescentarExplicacoes(TLinhasLote& linhas, const QString& idExecucao, const QString& filial,
                            double numeroPedido, const std::vector<TExplicacaoCorte>& explicacoes);
