#pragma once

#include "engine/ExecucaoAutomatica.h"
#include "servico/OpcoesServico.h"

#include <QStringList>
#include <memory>
#include <optional>

class TConexao;
class TDmdBD;
class TUsuario;

// Exit codes of the service.
namespace CodigoSaida {
inline constexpr int sucesso = 0; // committed, nothing to release, or stopped
// --uma-vez: the run failed, or the database could not be reached; may pass by itself.
inline constexpr int execucaoFalhou = 1;
// Something a person must fix: the command line, an unknown operator, no access.
inline constexpr int corrigirConfiguracao = 2;
} // namespace CodigoSaida

// The service's connection, its data module and the runs. Every run opens the connection
// afresh, so a database file replaced under the service or a restarted server is picked up by
// the next run; while the database cannot be reached, each run is one "ERRO: " line.
class TServico {
public:
    explicit TServico(const TOpcoesServico& opcoes);
    ~TServico();
    TServico(const TServico&) = delete;
    TServico& operator=(const TServico&) = delete;

    // How one attempt at a run ended.
    enum class TDesfecho {
        Executada,   // the run took place (its result in `resultado`)
        Inacessivel, // the database could not be reached: logged, try again later
        Recusada,    // the operator, his access or the database was refused: a person must fix it
    };

    // One run: the start-up checks first when they have not passed yet, then the automatic
    // run. A refusal is written to standard error.
    TDesfecho rodada();
    TResultadoExecucao resultado() const { return rodada_.resultado; }
    const TRodadaAutomatica& ultimaRodada() const { return rodada_; }
    // The service's engine (its execution-log lines, for a test that listens).
    TDmdBD& motor() { return *dmd_; }

private:
    TDesfecho executarRodada();
    TDesfecho abrirConexao();
    void fecharConexao();
    bool conferirOperador(QString& recusa);

    const TOpcoesServico& opcoes_;
    std::unique_ptr<TConexao> conexao_;
    std::unique_ptr<TDmdBD> dmd_;
    std::unique_ptr<TUsuario> operador_; // set once the start-up checks passed
    TRodadaAutomatica rodada_{TResultadoExecucao::NadaEncontrado, 0, {}};
};

// The whole service: reads the command line (program name excluded), then runs until a stop
// request (or once). Needs a QCoreApplication; creates no window. Returns the process exit
// code.
int ExecutarServico(const QStringList& argumentos);
