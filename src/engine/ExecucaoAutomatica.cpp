#include "engine/ExecucaoAutomatica.h"

#include "db/ErroBD.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"

#include <exception>
#include <optional>

namespace {

// The search's count, or nothing when it failed (the failure is in the log then).
std::optional<int> pesquisarPendentes(int diasRetroativos, QDate hoje) {
    try {
        return PesquisarPedidos(hoje.addDays(-diasRetroativos), hoje, 0, 0, 0);
    } catch (const ErroBD& erro) {
        RegistrarLogExecucao(QStringLiteral("ERRO: ") + erro.mensagem());
    } catch (const std::exception& erro) {
        RegistrarLogExecucao(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()));
    }
    return std::nullopt;
}

} // namespace

TRodadaAutomatica ExecutarRodadaAutomatica(const TUsuario& operador, int diasRetroativos,
                                           double codigoRotina, QDate hoje) {
    RegistrarLogExecucao(QStringLiteral("Iniciando processamento automático"));
    TRodadaAutomatica rodada;
    if (const std::optional<int> quantidade = pesquisarPendentes(diasRetroativos, hoje)) {
        rodada.encontrados = *quantidade;
        RegistrarLogExecucao(QString::number(*quantidade) +
                             QStringLiteral(" registros encontrados"));
        rodada.resultado = TResultadoExecucao::NadaEncontrado;
        if (*quantidade > 0) {
            const bool liberado = LiberarPedidos(operador, true, codigoRotina, rodada.resumo);
            rodada.resultado = liberado ? TResultadoExecucao::Liberado : TResultadoExecucao::Falhou;
            // What the committed run went through: nothing when it was rolled back.
            RegistrarLogExecucao(
                QString::number(rodada.resumo.confirmado ? rodada.resumo.processados() : 0) +
                QStringLiteral(" registros processados"));
        }
    }
    RegistrarLogExecucao(QStringLiteral("Finalizando processamento automático"));
    return rodada;
}

TResultadoExecucao ExecutarProcessamentoAutomatico(const TUsuario& operador, int diasRetroativos,
                                                   double codigoRotina, QDate hoje) {
    return ExecutarRodadaAutomatica(operador, diasRetroativos, codigoRotina, hoje).resultado;
}
