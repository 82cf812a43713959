#pragma once

// The engine's statement objects, for the engine's own files only: the screens, the service and
// the tests reach the engine through TDmdBD's calls, never through its statements.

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
    TQuery* qryLiberarPedido;
    TQuery* qryLiberarItens;
    TQuery* qryMarcarComoLiberado;
    TQuery* qryAtualizarCabecalhoPedido;
    TQuery* qryDeletarItensSemQuantidade;
    TQuery* qryCancelarPedidoSemItens;
};

// The statements of `dmd`.
TComandosMotor& ComandosDoMotor(TDmdBD& dmd);
