#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// A bare sqlite3 handle for bulk writing: the demo database of 100,000 orders is written
// through prepared statements in one transaction, well below the cost of the query layer.
class BancoSqlite {
public:
    explicit BancoSqlite(const QString& caminho);
    ~BancoSqlite();
    BancoSqlite(const BancoSqlite&) = delete;
    BancoSqlite& operator=(const BancoSqlite&) = delete;

    void executar(const std::string& sql);
    sqlite3* handle() const { return banco_; }

private:
    sqlite3* banco_ = nullptr;
};

// A transaction that rolls back unless confirmed.
class Transacao {
public:
    explicit Transacao(BancoSqlite& banco);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void confirmar();

private:
    BancoSqlite& banco_;
    bool confirmada_ = false;
};

// NULL, a whole number, a decimal or a text.
using ValorSql = std::variant<std::monostate, std::int64_t, double, std::string_view>;
inline constexpr std::monostate nulo{};

// One INSERT prepared once and run once per row.
class Insercao {
public:
    Insercao(BancoSqlite& banco, std::string_view tabela,
             std::initializer_list<std::string_view> colunas);
    ~Insercao();
    Insercao(const Insercao&) = delete;
    Insercao& operator=(const Insercao&) = delete;

    // The values in the order of the columns.
    void inserir(std::initializer_list<ValorSql> valores);

private:
    void verificar(int resultado) const;

    BancoSqlite& banco_;
    sqlite3_stmt* comando_ = nullptr;
    int colunas_ = 0;
};
