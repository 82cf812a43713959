#pragma once

// What the service needs of the operating system, in plain C++ so that each system's file
// builds with that system's compiler alone: PlataformaPosix.cpp, PlataformaWindows.cpp.
#include <functional>
#include <string>

namespace Plataforma {

// Runs the whole service as the system expects it. On Windows, when the Service Control
// Manager started the process, `servico` runs as that service (its stop reaches
// ParadaSolicitada and its exit code is reported back); otherwise, and everywhere else, it
// simply runs. Returns the process exit code.
int ExecutarServico(const std::function<int()>& servico);

// True inside ExecutarServico's `servico` when the Service Control Manager started the process
// (Windows only): there is no console, no standard output and no standard error, and the
// working folder is the system's.
bool SobGerenciadorDeServicos();

// The log file used when the command line names none, in UTF-8; empty for standard output.
// Under the Service Control Manager: %ProgramData%\LiberaPedidos\servico.log.
std::string ArquivoLogPadrao();

// From now on a stop request (SIGTERM, SIGINT; on Windows Ctrl+C, Ctrl+Break, the console
// closing or the system shutting down, the Service Control Manager's stop or shutdown) only
// sets a flag, which the service reads when it suits it: nothing is interrupted. A user's
// log-off is not a stop request: Windows tells services of every user's log-off.
void InstalarPedidoParada();
bool ParadaSolicitada();

// No core dump or crash dump of this process from now on: its memory holds the database
// password (RLIMIT_CORE 0 and not dumpable on Linux; no error box nor crash report on Windows).
void DesligarDespejoDeMemoria();

// Overwrites argument `posicao` of the process's command line in its memory, once the program
// holds its own copy: on Linux the process list (/proc/PID/cmdline) reads it from there, and the
// ERP's menu puts the database password on it. Nothing on Windows, which keeps its own copy of
// the command line.
void ApagarArgumento(int argc, char** argv, int posicao);

// A reader of the output that goes away makes later writes fail, instead of ending the process
// in the middle of a run (SIGPIPE on POSIX; nothing to do on Windows).
void IgnorarSaidaFechada();

// Writes all of `bytes` (UTF-8 text) to standard output (or standard error) straight to the
// system, with no buffer or lock of the C library in between, so a write stuck on a reader that
// stopped holds up nothing else, not even the end of the process. On Windows a console gets
// the text as UTF-16, whatever its code page, and a file gets CR LF line ends; a pipe gets the
// bytes as they are. False when the write failed.
enum class TSaida { padrao, erro };
bool Gravar(TSaida saida, const std::string& bytes);

// One line of standard input, without its line end. At a terminal, `convite` is shown on
// standard error and what is typed is not echoed; the echo comes back on every way out,
// an interrupt (Ctrl+C) or a stop signal included, which then ends the process as it would
// have. False when the input ended before a line.
bool LerLinhaSemEco(const char* convite, std::string& linha);

} // namespace Plataforma
