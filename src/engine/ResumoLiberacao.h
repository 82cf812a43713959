#pragma once

#include "engine/ExplicacaoCorte.h"

#include <QString>
#include <vector>

// What happened to one order of a release run (or of its preview).
enum class TDesfechoPedido {
    Liberado,         // released as it was
    LiberadoComCorte, // released after cutting some items
    Cancelado,        // every item cut: the order was cancelled
    Ignorado,         // no longer blocked and pending when the run reached it
    Falhou,           // its statements failed: rolled back alone, still blocked and pending
    EmUso,            // held by another session: left blocked and pending for the next run
};

// One item row that stock could not cover in full.
struct TItemCortado {
    double produto = 0;
    double quantidadeOriginal = 0;
    double quantidadeServida = 0;
    double quantidadeCortada = 0;
    double precoVenda = 0;
    double valorCortado = 0; // quantidadeCortada x precoVenda
    TExplicacaoCorte explicacao;
    // The product's, read for a preview only; "{}" lets the run's brace lists leave it out.
    QString descricao{};
};

struct TPedidoLiberado {
    double numero = 0;
    double cliente = 0;
    TDesfechoPedido desfecho = TDesfechoPedido::Liberado;
    std::vector<TItemCortado> cortes;
    double valorCortado = 0;
    QString erro; // the database's message when the order failed
};

// The outcome of one run, for the success dialog, the execution log, the service's output and
// the preview window.
struct TResumoLiberacao {
    bool confirmado = false;   // the run's transaction was committed
    bool interrompido = false; // a stop request ended it at an order boundary
    int liberados = 0;         // released without a cut
    int liberadosComCorte = 0;
    int cancelados = 0;
    int ignorados = 0;
    int emUso = 0;
    int falharam = 0;
    int itensCortados = 0;
    double valorCortado = 0;
    qint64 duracaoMs = 0;
    std::vector<TPedidoLiberado> pedidos; // in the order the run took them
    QString erro;                         // why the run failed as a whole and was rolled back

    int processados() const {
        return liberados + liberadosComCorte + cancelados + ignorados + emUso + falharam;
    }
};

// What happened to an order, in the words the screens and the history show.
QString TextoDesfecho(TDesfechoPedido desfecho);

// The summary in one Portuguese line, the same in the dialog, the execution log and the service.
QString FormatarResumoLiberacao(const TResumoLiberacao& resumo);
