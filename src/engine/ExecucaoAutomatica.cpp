/*
 * Runs one unattended search-and-release pass. It searches pending orders over a window ending at
 * `hoje` and passes what it found to the engine's release. It records the start, the count found,
 * the total processed and the end in the execution log. Database errors from the search and the
 * release, and standard exceptions from the search, become log lines or a result.
 * ExecutarProcessamentoAutomatico is the same pass reduced to its result.
 */
#include "engine/ExecucaoAutomatica.h"

#include "db/ErroBD.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"

#include <exception>
#include <optional>

namespace {

// The orders found, or nothing when the search failed (the failure is in the log then).
std::optional<TTabela> pesquisarPendentes(TDmdBD& dmd, int diasRetroativos, QDate hoje) {
    // The window runs from diasRetroativos days before hoje through hoje itself: 0 searches hoje
    // alone, and 3 covers four days.
    try {
        return dmd.pesquisar({hoje.addDays(-diasRetroativos), hoje});
    } catch (const ErroBD& erro) {
        dmd.RegistrarLogExecucao(QStringLiteral("ERRO: ") + erro.mensagem());
    } catch (const std::exception& erro) {
        dmd.RegistrarLogExecucao(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()));
    }
    // Both catch branches fall through to here, so a failed search returns nullopt while a search
    // with no hits returns an empty table.
    return std::nullopt;
}

} // namespace

TRodadaAutomatica ExecutarRodadaAutomatica(TDmdBD& dmd, const TUsuario& operador,
                                           int diasRetroativos, double codigoRotina, QDate hoje) {
    dmd.RegistrarLogExecucao(QStringLiteral("Iniciando processamento automático"));
    // rodada starts as Falhou, and that is what remains when the search fails.
    TRodadaAutomatica rodada;
    if (std::optional<TTabela> pedidos = pesquisarPendentes(dmd, diasRetroativos, hoje)) {
        rodada.encontrados = pedidos->quantidadeLinhas();
        dmd.RegistrarLogExecucao(QString::number(rodada.encontrados) +
                                 QStringLiteral(" registros encontrados"));
        // Set before the count check, so zero rows end as NadaEncontrado with no release started.
        rodada.resultado = TResultadoExecucao::NadaEncontrado;
        if (rodada.encontrados > 0) {
            try {
                rodada.resumo = dmd.liberar(std::move(*pedidos), {operador, codigoRotina, true});
            } catch (const ErroBD& erro) {
                // Rolled back and logged as "ERRO: " by the release itself.
                rodada.resumo = {};
                rodada.resumo.erro = erro.mensagem();
            }
            // A committed run in which any single order failed still counts as Falhou.
            rodada.resultado = rodada.resumo.confirmado && rodada.resumo.falharam == 0
                                   ? TResultadoExecucao::Liberado
                                   : TResultadoExecucao::Falhou;
            // What the committed run went through: nothing when it was rolled back.
            dmd.RegistrarLogExecucao(
                QString::number(rodada.resumo.confirmado ? rodada.resumo.processados() : 0) +
                QStringLiteral(" registros processados"));
        }
    }
    // Logged whether the search failed, found nothing or released.
    dmd.RegistrarLogExecucao(QStringLiteral("Finalizando processamento automático"));
    return rodada;
}

TResultadoExecucao ExecutarProcessamentoAutomatico(TDmdBD& dmd, const TUsuario& operador,
                                                   int diasRetroativos, double codigoRotina,
                                                   QDate hoje) {
    return ExecutarRodadaAutomatica(dmd, operador, diasRetroativos, codigoRotina, hoje).resultado;
}
