#include "servico/Plataforma.h"

#include <windows.h>

#include <atomic>
#include <iostream>

namespace Plataforma {

namespace {

std::atomic<bool> paradaSolicitada{false};

// --- Running under the Service Control Manager ------------------------------------------

// The name is the one the service was installed under; the SCM ignores it for a process that
// holds a single service.
wchar_t nomeServico[] = L"LiberaPedidos";

const std::function<int()>* corpoServico = nullptr;
SERVICE_STATUS_HANDLE identificadorEstado = nullptr;
int codigoSaidaServico = 0;

void informarEstado(DWORD estado, DWORD codigoSaida = NO_ERROR, DWORD esperaMs = 0) {
    SERVICE_STATUS situacao = {};
    situacao.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    situacao.dwCurrentState = estado;
    situacao.dwControlsAccepted =
        estado == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    situacao.dwWin32ExitCode = codigoSaida == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
    situacao.dwServiceSpecificExitCode = codigoSaida;
    situacao.dwWaitHint = esperaMs;
    ::SetServiceStatus(identificadorEstado, &situacao);
}

DWORD WINAPI aoControlarServico(DWORD controle, DWORD, LPVOID, LPVOID) {
    if (controle == SERVICE_CONTROL_STOP || controle == SERVICE_CONTROL_SHUTDOWN) {
        paradaSolicitada = true;
        // A run in progress goes on to its next order boundary before the service stops.
        informarEstado(SERVICE_STOP_PENDING, NO_ERROR, 60000);
        return NO_ERROR;
    }
    return controle == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI principalServico(DWORD, LPWSTR*) {
    identificadorEstado = ::RegisterServiceCtrlHandlerExW(nomeServico, aoControlarServico, nullptr);
    if (!identificadorEstado)
        return;
    informarEstado(SERVICE_RUNNING);
    codigoSaidaServico = (*corpoServico)();
    informarEstado(SERVICE_STOPPED, static_cast<DWORD>(codigoSaidaServico));
}

// --- The console ----------------------------------------------------------------------

std::atomic<bool> servicoTerminou{false};

BOOL WINAPI aoControlarConsole(DWORD evento) {
    switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        paradaSolicitada = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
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

void IgnorarSaidaFechada() {
    // Writing to a closed pipe fails with an error on Windows; no signal ends the process.
}

bool Gravar(TSaida saida, const std::string& bytes) {
    const HANDLE destino =
        ::GetStdHandle(saida == TSaida::padrao ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    std::size_t escritos = 0;
    while (escritos < bytes.size()) {
        DWORD parte = 0;
        if (!::WriteFile(destino, bytes.data() + escritos,
                         static_cast<DWORD>(bytes.size() - escritos), &parte, nullptr) ||
            parte == 0)
            return false;
        escritos += parte;
    }
    return true;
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
