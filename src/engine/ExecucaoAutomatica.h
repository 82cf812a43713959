#pragma once

#include "engine/ResumoLiberacao.h"

#include <QDate>

class TDmdBD;
class TUsuario;

// How an automatic run ended.
enum class TResultadoExecucao {
    Liberado,       // orders found and their release committed
    NadaEncontrado, // nothing pending: no release was started
    Falhou,         // the search failed, the release was rolled back, or some order failed
                    // alone (the others committed); each failure logged with "ERRO"
};

// One automatic run, shared by the automatic screen and the unattended service: searches the
// approvals of `hoje` and the `diasRetroativos` days before with no filters, releases what it
// finds under `operador`, and writes every step into the execution log. Errors are logged, never
// thrown. Scheduling, trimming the log and arming the mode are the caller's.
TResultadoExecucao ExecutarProcessamentoAutomatico(TDmdBD& dmd, const TUsuario& operador,
                                                   int diasRetroativos, double codigoRotina,
                                                   QDate hoje);

// One automatic run and what it found and did, for a monitor.
struct TRodadaAutomatica {
    TResultadoExecucao resultado = TResultadoExecucao::Falhou;
    int encontrados = 0;
    TResumoLiberacao resumo; // empty unless a release was committed
};
TRodadaAutomatica ExecutarRodadaAutomatica(TDmdBD& dmd, const TUsuario& operador,
                                           int diasRetroativos, double codigoRotina, QDate hoje);
