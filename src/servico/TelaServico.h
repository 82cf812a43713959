#pragma once

class TDmdBD;

#include <QString>
#include <cstdint>

// The service's "screen": the execution log goes to standard output (or its log file), a line at a
// time and at once (a journal or a pipe sees each step as it happens), through a writer that never
// makes the run wait; there is no progress bar and no window to show. A stop request of the system
// ends a run at its next order boundary.
void LigarSaidasDoServico(TDmdBD& dmd);

// From now on the log goes to the file at `caminho` instead of standard output, and what goes
// to standard error goes to the file as well. The reason the file cannot be used, or empty.
QString UsarArquivoLog(const QString& caminho);

// One line to standard output or standard error, written on the writer's thread.
void EscreverSaida(const QString& linha);
void EscreverErro(const QString& linha);

// Before the process ends: lets what is queued reach its readers while they keep reading, and
// says on standard error how many lines of the log never got out. Returns that number.
std::uint64_t EncerrarSaidas();
