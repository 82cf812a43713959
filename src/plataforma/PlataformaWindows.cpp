#include "plataforma/Plataforma.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

namespace Plataforma {

namespace {

std::atomic<bool> paradaSolicitada{false};
std::atomic<bool> sobGerenciador{false};
std::atomic<bool> servicoTerminou{false};

// --- Running under the Service Control Manager ------------------------------------------

// The name is the one the service was installed under; the SCM ignores it for a process that
// holds a single service.
wchar_t nomeServico[] = L"LiberaPedidos";

const std::function<int()>* corpoServico = nullptr;
SERVICE_STATUS_HANDLE identificadorEstado = nullptr;
int codigoSaidaServico = 0;

// The stop in progress: the order being released goes on to its end, and the manager is told
// every second, with a checkpoint that moves on, that the service is still at it, or it would
// take the service for hung. All of it under the lock.
std::mutex travaEstado;
std::condition_variable mudouEstado;
DWORD pontoControle = 0;
constexpr auto intervaloAviso = std::chrono::seconds(1);
constexpr DWORD esperaPorAvisoMs = 10000;

void informarEstado(DWORD estado, DWORD codigoSaida = NO_ERROR) {
    SERVICE_STATUS situacao = {};
    situacao.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    situacao.dwCurrentState = estado;
    situacao.dwControlsAccepted =
        estado == SERVICE_RUNNING
            ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN
            : 0;
    situacao.dwWin32ExitCode = codigoSaida == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
    situacao.dwServiceSpecificExitCode = codigoSaida;
    if (estado == SERVICE_STOP_PENDING) {
        situacao.dwCheckPoint = ++pontoControle;
        situacao.dwWaitHint = esperaPorAvisoMs;
    }
    ::SetServiceStatus(identificadorEstado, &situacao);
}

DWORD WINAPI aoControlarServico(DWORD controle, DWORD, LPVOID, LPVOID) {
    switch (controle) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
    case SERVICE_CONTROL_PRESHUTDOWN: {
        const std::lock_guard trava(travaEstado);
        if (!paradaSolicitada && !servicoTerminou)
            informarEstado(SERVICE_STOP_PENDING);
        paradaSolicitada = true;
        mudouEstado.notify_all();
        return NO_ERROR;
    }
    case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

// From the stop request to the end of the service.
void avisarParadaEmAndamento() {
    std::unique_lock trava(travaEstado);
    mudouEstado.wait(trava, [] { return paradaSolicitada || servicoTerminou; });
    while (!mudouEstado.wait_for(trava, intervaloAviso, [] { return servicoTerminou.load(); }))
        informarEstado(SERVICE_STOP_PENDING);
}

void WINAPI principalServico(DWORD, LPWSTR*) {
    identificadorEstado = ::RegisterServiceCtrlHandlerExW(nomeServico, aoControlarServico, nullptr);
    if (!identificadorEstado)
        return;
    sobGerenciador = true;
    {
        const std::lock_guard trava(travaEstado);
        informarEstado(SERVICE_RUNNING);
    }
    std::thread avisos(avisarParadaEmAndamento);
    codigoSaidaServico = (*corpoServico)();
    {
        const std::lock_guard trava(travaEstado);
        servicoTerminou = true;
        mudouEstado.notify_all();
    }
    avisos.join();
    const std::lock_guard trava(travaEstado);
    informarEstado(SERVICE_STOPPED, static_cast<DWORD>(codigoSaidaServico));
}

// --- The console ----------------------------------------------------------------------

BOOL WINAPI aoControlarConsole(DWORD evento) {
    switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        paradaSolicitada = true;
        return TRUE;
    case CTRL_LOGOFF_EVENT:
        // Sent to services at every user's log-off, whoever logs off: handled, so the default
        // handler does not end the process, and otherwise ignored.
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Under the manager its own shutdown control stops the service.
        if (sobGerenciador)
            return TRUE;
        // Windows ends the process as soon as this returns (and after about five seconds in
        // any case): the order in progress gets that time to reach its boundary.
        paradaSolicitada = true;
        for (int espera = 0; espera < 45 && !servicoTerminou; ++espera)
            ::Sleep(100);
        return TRUE;
    default:
        return FALSE;
    }
}

// The console's input mode before the prompt, put back by the handler below on Ctrl+C.
HANDLE entradaConsole = INVALID_HANDLE_VALUE;
DWORD modoOriginal = 0;

BOOL WINAPI restaurarEcoERepassar(DWORD) {
    ::SetConsoleMode(entradaConsole, modoOriginal);
    return FALSE; // the next handler (by default: end the process) still runs
}

std::string paraUtf8(const std::wstring& texto) {
    if (texto.empty())
        return {};
    const int tamanho = ::WideCharToMultiByte(
        CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(tamanho), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), utf8.data(),
                          tamanho, nullptr, nullptr);
    return utf8;
}

std::wstring paraUtf16(const std::string& texto) {
    if (texto.empty())
        return {};
    const int tamanho =
        ::MultiByteToWideChar(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
    std::wstring utf16(static_cast<size_t>(tamanho), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), utf16.data(),
                          tamanho);
    return utf16;
}

// Windows' line end for a file that Notepad and the like open; an existing CR LF stays as is.
std::string comFinsDeLinhaWindows(const std::string& texto) {
    std::string convertido;
    convertido.reserve(texto.size() + texto.size() / 32);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\n' && (i == 0 || texto[i - 1] != '\r'))
            convertido += '\r';
        convertido += texto[i];
    }
    return convertido;
}

bool gravarTudo(HANDLE destino, const char* dados, std::size_t tamanho) {
    std::size_t escritos = 0;
    while (escritos < tamanho) {
        DWORD parte = 0;
        if (!::WriteFile(destino, dados + escritos, static_cast<DWORD>(tamanho - escritos), &parte,
                         nullptr) ||
            parte == 0)
            return false;
        escritos += parte;
    }
    return true;
}

// The console takes UTF-16 and shows it whatever its code page (850, 437, 1252...).
bool gravarNoConsole(HANDLE console, const std::string& bytes) {
    const std::wstring texto = paraUtf16(bytes);
    std::size_t escritos = 0;
    while (escritos < texto.size()) {
        DWORD parte = 0;
        if (!::WriteConsoleW(console, texto.data() + escritos,
                             static_cast<DWORD>(texto.size() - escritos), &parte, nullptr) ||
            parte == 0)
            return false;
        escritos += parte;
    }
    return true;
}

// One line typed at the console, read as wide characters so any password survives.
bool lerLinhaConsole(std::string& linha) {
    std::wstring lido;
    wchar_t bloco[256];
    DWORD quantidade = 0;
    while (::ReadConsoleW(entradaConsole, bloco, 256, &quantidade, nullptr) && quantidade > 0) {
        lido.append(bloco, quantidade);
        if (lido.back() == L'\n')
            break;
    }
    if (lido.empty())
        return false;
    while (!lido.empty() && (lido.back() == L'\n' || lido.back() == L'\r'))
        lido.pop_back();
    linha = paraUtf8(lido);
    return true;
}

} // namespace

int ExecutarServico(const std::function<int()>& servico) {
    corpoServico = &servico;
    SERVICE_TABLE_ENTRYW tabela[] = {{nomeServico, principalServico}, {nullptr, nullptr}};
    if (::StartServiceCtrlDispatcherW(tabela))
        return codigoSaidaServico;
    // Not started by the Service Control Manager: an ordinary console program.
    const int codigo = servico();
    servicoTerminou = true;
    return codigo;
}

bool SobGerenciadorDeServicos() {
    return sobGerenciador;
}

std::string ArquivoLogPadrao() {
    if (!sobGerenciador)
        return {};
    wchar_t pasta[MAX_PATH];
    const DWORD tamanho = ::GetEnvironmentVariableW(L"ProgramData", pasta, MAX_PATH);
    if (tamanho == 0 || tamanho >= MAX_PATH)
        return paraUtf8(L"C:\\ProgramData\\LiberaPedidos\\servico.log");
    return paraUtf8(std::wstring(pasta, tamanho) + L"\\LiberaPedidos\\servico.log");
}

void InstalarPedidoParada() {
    ::SetConsoleCtrlHandler(aoControlarConsole, TRUE);
}

bool ParadaSolicitada() {
    return paradaSolicitada;
}

void DesligarDespejoDeMemoria() {
    // No error box that waits with the process in memory, and no report (with its dump) sent
    // to Windows Error Reporting.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

void ApagarArgumento(int, char**, int) {}

void IgnorarSaidaFechada() {
    // Writing to a closed pipe fails with an error on Windows; no signal ends the process.
}

bool Gravar(TSaida saida, const std::string& bytes) {
    const HANDLE destino =
        ::GetStdHandle(saida == TSaida::padrao ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (destino == nullptr || destino == INVALID_HANDLE_VALUE)
        return false;
    DWORD modo = 0;
    if (::GetConsoleMode(destino, &modo))
        return gravarNoConsole(destino, bytes);
    if (::GetFileType(destino) == FILE_TYPE_DISK) {
        const std::string texto = comFinsDeLinhaWindows(bytes);
        return gravarTudo(destino, texto.data(), texto.size());
    }
    return gravarTudo(destino, bytes.data(), bytes.size());
}

bool LerLinhaSemEco(const char* convite, std::string& linha) {
    entradaConsole = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!::GetConsoleMode(entradaConsole, &modoOriginal)) {
        // Redirected input (a file, a pipe): read as it comes.
        if (!std::getline(std::cin, linha))
            return false;
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        return true;
    }
    ::SetConsoleCtrlHandler(restaurarEcoERepassar, TRUE);
    ::SetConsoleMode(entradaConsole, modoOriginal & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::cerr << convite << std::flush;
    const bool lida = lerLinhaConsole(linha);
    ::SetConsoleMode(entradaConsole, modoOriginal);
    ::SetConsoleCtrlHandler(restaurarEcoERepassar, FALSE);
    std::cerr << std::endl;
    return lida;
}

} // namespace Plataforma
