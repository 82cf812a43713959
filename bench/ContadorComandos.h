#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Counts the statements SQLite runs on one handle, and the time each kind took, through the
// handle's trace hook: no change to the database layer is needed to see what it sends.
//
// The time of a statement runs from its first step to its end (SQLite's own measure counts
// whole milliseconds, so the clock here is the steady clock); for a SELECT it includes the
// fetching of its rows by the caller. Kinds and times are kept only when asked for: otherwise
// the hook only counts, as cheaply as the floor's own count, so that counting weighs on the
// measured time no more there than here.
class ContadorComandos {
public:
    struct Comando {
        std::string texto;
        std::int64_t execucoes = 0;
        std::int64_t nanossegundos = 0;
    };

    ContadorComandos(sqlite3* banco, bool porComando);
    ~ContadorComandos();
    ContadorComandos(const ContadorComandos&) = delete;
    ContadorComandos& operator=(const ContadorComandos&) = delete;

    void zerar();
    std::int64_t total() const { return total_; }
    // Round trips: runs of one prepared statement with no other in between count once, as a
    // bound array reaches a server in one go (two separate runs of one statement in a row would
    // count once too; the release has none).
    std::int64_t idas() const { return idas_; }
    std::int64_t nanossegundos() const;

    // Every kind of statement run since the last zerar(), the slowest in total first.
    std::vector<Comando> porTempo() const;

private:
    static int aoRastrear(unsigned evento, void* contexto, void* comando, void* detalhe);
    static int aoContar(unsigned evento, void* contexto, void* comando, void* detalhe);
    Comando& comando(sqlite3_stmt* preparado);

    sqlite3* banco_;
    std::int64_t total_ = 0;
    std::int64_t idas_ = 0;
    sqlite3_stmt* anterior_ = nullptr;
    // The prepared statements are kept by the layer, so the handle finds a kind at once; the
    // text is checked since a finished handle's address may be reused for another statement.
    std::unordered_map<sqlite3_stmt*, std::size_t> porPreparado_;
    std::unordered_map<sqlite3_stmt*, std::int64_t> inicio_;
    std::unordered_map<std::string, std::size_t> porTexto_;
    std::vector<Comando> comandos_;
};

// The text of a statement on one line, blanks collapsed, cut to `largura` characters.
std::string resumirComando(const std::string& texto, std::size_t largura);
