#include "engine/ExecucaoAutomatica.h"

#include "db/ErroBD.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"

#include <exception>
#include <optional>

namespace {

// The search's count, or nothing when it failed (the failure is in the log then).
std::optional<int> pesquisarPendentes(TDmdBD& dmd, int diasRetroativos, QDate hoje) {
    try {
        return dmd.PesquisarPedidos(hoje.addDays(-diasRetroativos), hoje, 0, 0, 0);
    } catch (const ErroBD& erro) {
        dmd.RegistrarLogExecucao(QStringLiteral("ERRO: ") + erro.mensagem());
    } catch (const std::exception& erro) {
        dmd.RegistrarLogExecucao(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()));
    }
    return std::nullopt;
}

} // namespace

TRodadaAutomatica ExecutarRodadaAutomatica(TDmdBD& dmd, const TUsuario& operador,
                                           int diasRetroativos, double codigoRotina, QDate hoje) {
    dmd.RegistrarLogExecucao(QStringLiteral("Iniciando processamento automático"));
    TRodadaAutomatica rodada;
    if (const std::optional<int> quantidade = pesquisarPendentes(dmd, diasRetroativos, hoje)) {
        rodada.encontrados = *quantidade;
        dmd.RegistrarLogExecucao(QString::number(*quantidade) +
                                 QStringLiteral(" registros encontrados"));
        rodada.resultado = TResultadoExecucao::NadaEncontrado;
        if (*quantidade > 0) {
            const bool liberado = dmd.LiberarPedidos(operador, true, codigoRotina, rodada.resumo);
            rodada.resultado = liberado ? TResultadoExecucao::Liberado : TResultadoExecucao::Falhou;
            // What the committed run went through: nothing when it was rolled back.
            dmd.RegistrarLogExecucao(
                QString::number(rodada.resumo.confirmado ? rodada.resumo.processados() : 0) +
                QStringLiteral(" registros processados"));
        }
    }
    dmd.RegistrarLogExecucao(QStringLiteral("Finalizando processamento automático"));
    return rodada;
}

TResultadoExecucao ExecutarProcessamentoAutomatico(TDmdBD& dmd, const TUsuario& operador,
                                                   int diasRetroativos, double codigoRotina,
                                                   QDate hoje) {
    return ExecutarRodadaAutomatica(dmd, operador, diasRetroativos, codigoRotina, hoje).resultado;
}
