#pragma once

// The engine's statement objects, for the engine's own files only: the screens, the service and
// the tests reach the engine through TDmdBD's calls, never through its statements.

#include <QString>
#include <vector>

class TDmdBD;
class TQuery;

struct TComandosMotor {
    // Pending-order search and stock reads.
    TQuery* qryPesquisaPedidos;
    TQuery* qryItensPedido;
    TQuery* qryConferePedidoPendente;
    TQuery* qryConferePedidoEmUso;
    TQuery* qryEstoqueLivre;
    TQuery* qryTravaItensEAprovacoes;
    TQuery* qryDescricaoProdutos;
    // The item read's columns, found by name at its first row and kept: the read runs once per
    // order, its columns never move.
    std::vector<int> colunasItensPedido;

    // Release log.
    TQuery* qryRegistraLogPedido;
    TQuery* qryAtualizaLogPedido;
    TQuery* qryRegistraLogItem;
    TQuery* qryRegistraLogItensLidos;
    TQuery* qryConsultaLogCabecalho;
    TQuery* qryConsultaLogItem;

    // Release writes.
    TQuery* qryInserePCCORTEI;
    TQuery* qryCorteItemPedido;
    TQuery* qryReservarEstoqueItem;
    // Whether the reservation takes the order's products as arrays (sqlReservarEstoqueMatrizes)
    // rather than a bound array of stock rows.
    bool reservaEmMatrizes = false;
    TQuery* qryLiberarPedido;
    TQuery* qryLiberarItens;
    TQuery* qryMarcarComoLiberado;
    TQuery* qryAtualizarCabecalhoPedido;
    TQuery* qryDeletarItensSemQuantidade;
    TQuery* qryCancelarPedidoSemItens;
};

// The statements of `dmd`.
TComandosMotor& ComandosDoMotor(TDmdBD& dmd);

// The steps of a release run on one order, for the run itself.

// The re-check of an order inside the run's transaction, the lock of its items and approval rows
// (on a server: an ErroBD of a lock at once when another session holds one) and its item read,
// sent together (one round trip on PostgreSQL); ConferirPedido and the item read then collect
// them.
void SolicitarPedido(TDmdBD& dmd, double numeroPedido);
struct TConferenciaPedido {
    bool pendente = false;     // still blocked with a pending approval row (and, on a server,
                               // its header now locked by the run)
    double itensRestantes = 0; // item rows with a quantity other than 0
};
TConferenciaPedido ConferirPedido(TDmdBD& dmd);

// Whether the order is still blocked and pending but its header is held by another session
// (always false where the run locks the whole database).
bool PedidoEmUsoPorOutraSessao(TDmdBD& dmd, double numeroPedido);
// Whether another session holds the stock row of the product in the branch, without waiting.
bool EstoqueEmUsoPorOutraSessao(TDmdBD& dmd, const QString& filial, double produto);
