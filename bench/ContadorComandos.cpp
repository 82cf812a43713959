/*
 * Counts the SQLite statements run on one connection through its trace hook, in a mode chosen at
 * construction. The cheap mode only totals statements and round trips. The detailed mode also
 * groups runs by statement text and times each run from its start event to its profile event. The
 * hook is given `this` and is removed by the destructor.
 */
#include "ContadorComandos.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sqlite3.h>

ContadorComandos::ContadorComandos(sqlite3* banco, bool porComando) : banco_(banco) {
    if (porComando)
        sqlite3_trace_v2(banco_, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
                         &ContadorComandos::aoRastrear, this);
    else
        sqlite3_trace_v2(banco_, SQLITE_TRACE_PROFILE, &ContadorComandos::aoContar, this);
}

ContadorComandos::~ContadorComandos() {
    // Mask 0 and a null callback remove the hook, so SQLite stops calling back into this object
    // before its storage goes away.
    sqlite3_trace_v2(banco_, 0, nullptr, nullptr);
}

void ContadorComandos::zerar() {
    total_ = 0;
    idas_ = 0;
    // Cleared so the first statement after a reset counts as a new round trip. Clearing inicio_
    // drops pending starts, so a statement ending after the reset still counts but adds no time.
    anterior_ = nullptr;
    porPreparado_.clear();
    porTexto_.clear();
    inicio_.clear();
    comandos_.clear();
}

std::int64_t ContadorComandos::nanossegundos() const {
    std::int64_t soma = 0;
    // In counting mode comandos_ is never filled, so this sum stays 0 there.
    for (const Comando& c : comandos_)
        soma += c.nanossegundos;
    return soma;
}

std::vector<ContadorComandos::Comando> ContadorComandos::porTempo() const {
    std::vector<Comando> ordenados = comandos_;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const Comando& a, const Comando& b) { return a.nanossegundos > b.nanossegundos; });
    return ordenados;
}

namespace {

std::int64_t agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int ContadorComandos::aoRastrear(unsigned evento, void* contexto, void* comando, void*) {
    auto& contador = *static_cast<ContadorComandos*>(contexto);
    auto* preparado = static_cast<sqlite3_stmt*>(comando);
    if (evento == SQLITE_TRACE_STMT) {
        // Also raised at the start of each trigger program: the first start counts.
        contador.inicio_.try_emplace(preparado, agoraNs());
        return 0;
    }
    // A profile event with no recorded start still counts, with no time added. This happens when
    // the statement began before the hook was set or before zerar().
    const auto inicio = contador.inicio_.find(preparado);
    Comando& c = contador.comando(preparado);
    ++c.execucoes;
    ++contador.total_;
    // Consecutive runs of one handle share a round trip: A, A, B, A gives total 4 and idas 3.
    if (preparado != contador.anterior_)
        ++contador.idas_;
    contador.anterior_ = preparado;
    if (inicio != contador.inicio_.end()) {
        c.nanossegundos += agoraNs() - inicio->second;
        contador.inicio_.erase(inicio);
    }
    return 0;
}

int ContadorComandos::aoContar(unsigned, void* contexto, void* comando, void*) {
    auto& contador = *static_cast<ContadorComandos*>(contexto);
    ++contador.total_;
    if (comando != contador.anterior_)
        ++contador.idas_;
    contador.anterior_ = static_cast<sqlite3_stmt*>(comando);
    return 0;
}

// The handle cache is used only while its kind's text still matches. Otherwise the text map gives
// the kind, created with zero counts, and the handle is re-pointed to it. Handles with equal text
// share one kind, and each kind reaches at least one execution at once in aoRastrear.
ContadorComandos::Comando& ContadorComandos::comando(sqlite3_stmt* preparado) {
    const char* texto = sqlite3_sql(preparado);
    // A null text becomes an empty string so it can still key the map.
    texto = texto ? texto : "";
    const auto achado = porPreparado_.find(preparado);
    if (achado != porPreparado_.end() && comandos_[achado->second].texto == texto)
        return comandos_[achado->second];
    const auto [porTexto, novo] = porTexto_.try_emplace(texto, comandos_.size());
    if (novo)
        comandos_.push_back(Comando{texto, 0, 0});
    porPreparado_[preparado] = porTexto->second;
    return comandos_[porTexto->second];
}

std::string resumirComando(const std::string& texto, std::size_t largura) {
    std::string linha;
    for (const char c : texto) {
        const bool branco = std::isspace(static_cast<unsigned char>(c));
        // Blanks at the start or after a kept blank are dropped, and each kept blank becomes one
        // space, so a trailing space may remain.
        if (branco && (linha.empty() || linha.back() == ' '))
            continue;
        linha += branco ? ' ' : c;
    }
    // The cut keeps the result at exactly largura characters: with 90, a 100-character line
    // becomes 87 characters plus "...".
    if (linha.size() > largura)
        linha = linha.substr(0, largura - 3) + "...";
    return linha;
}
