#pragma once

#include <QDate>

class TUsuario;

// How an automatic run ended.
enum class TResultadoExecucao {
    Liberado,       // orders found and their release committed
    NadaEncontrado, // nothing pending: no release was started
    Falhou,         // the search or the release failed; logged as "ERRO: ", nothing committed
};

// One automatic run, shared by the automatic screen and the unattended service: searches the
// approvals of `hoje` and the `diasRetroativos` days before with no filters, releases what it
// finds under `operador`, and writes every step into the execution log. Errors are logged, never
// thrown. Scheduling, trimming the log and arming the mode are the caller's.
TResultadoExecucao ExecutarProcessamentoAutomatico(const TUsuario& operador, int diasRetroativos,
                                                   double codigoRotina, QDate hoje);
