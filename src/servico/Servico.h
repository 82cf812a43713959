#pragma once

#include <QStringList>

// Exit codes of the service.
namespace CodigoSaida {
inline constexpr int sucesso = 0;           // committed, nothing to release, or stopped
inline constexpr int liberacaoFalhou = 1;   // --uma-vez: the run failed and was rolled back
inline constexpr int usoOuAcessoNegado = 2; // options, connection, operator or access
} // namespace CodigoSaida

// The whole service: reads the command line (program name excluded), connects, runs the
// desktop program's start-up checks, then the automatic runs until a stop signal (or once).
// Needs a QCoreApplication; creates no window. Returns the process exit code.
int ExecutarServico(const QStringList& argumentos);
