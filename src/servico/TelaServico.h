#pragma once

class TDmdBD;

#include <QDateTime>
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

// From now on dates, values and the log's stamps follow the Brazilian format the operators read,
// the same on every server whatever the regional settings of the service's account (Windows'
// LocalSystem often has English ones); the engine's stamps follow it too.
void UsarFormatoDoServico();

// The stamp that begins every line the service logs, "dd/mm/aaaa hh:mm:ss: ", the same whatever
// the regional settings (a service running as LocalSystem may have an English profile).
QString CarimboServico(const QDateTime& momento);

// One line to standard output as it is (the log's lines come stamped), or a message to
// standard error, each line of it stamped now; both through one writer's thread, in order.
void EscreverSaida(const QString& linha);
void EscreverErro(const QString& linha);

// Before the process ends: lets what is queued reach its readers while they keep reading, and
// says on standard error how many lines of the log never got out. Returns that number.
std::uint64_t EncerrarSaidas();
