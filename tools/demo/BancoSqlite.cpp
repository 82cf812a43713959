/*
 * Thin RAII wrappers over the SQLite C API. BancoSqlite owns an open connection and runs plain
 * SQL. Transacao issues BEGIN when built and ROLLBACK when destroyed unless confirmar committed.
 * Insercao prepares one parameterised INSERT once, then binds and steps it for each row. Every
 * failure reaches the caller as ErroBD with SQLite's message, and Transacao and Insercao hold a
 * reference to their BancoSqlite, so they must be destroyed before it.
 */
#include "BancoSqlite.h"

#include "db/ErroBD.h"

#include <sqlite3.h>

namespace {

QString mensagem(sqlite3* banco) {
    return QString::fromUtf8(sqlite3_errmsg(banco));
}

} // namespace

BancoSqlite::BancoSqlite(const QString& caminho) {
    const QByteArray nome = caminho.toUtf8();
    // One thread writes through this handle: no need for SQLite's own locking.
    if (sqlite3_open_v2(nome.constData(), &banco_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the message is read from
        // that handle, which is then closed before the throw.
        const QString erro = mensagem(banco_);
        sqlite3_close(banco_);
        throw ErroBD(erro);
    }
}

BancoSqlite::~BancoSqlite() {
    sqlite3_close(banco_);
}

void BancoSqlite::executar(const std::string& sql) {
    char* erro = nullptr;
    if (sqlite3_exec(banco_, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        // SQLite's own error text comes first, and the connection's last message is used only when
        // none was set. sqlite3_free accepts null.
        const QString texto = QString::fromUtf8(erro ? erro : sqlite3_errmsg(banco_));
        sqlite3_free(erro);
        throw ErroBD(texto);
    }
}

Transacao::Transacao(BancoSqlite& banco) : banco_(banco) {
    banco_.executar("BEGIN");
}

Transacao::~Transacao() {
    if (!confirmada_)
        sqlite3_exec(banco_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transacao::confirmar() {
    banco_.executar("COMMIT");
    // The flag is set only after COMMIT succeeds, so a failed commit is still rolled back by the
    // destructor.
    confirmada_ = true;
}

Insercao::Insercao(BancoSqlite& banco, std::string_view tabela,
                   std::initializer_list<std::string_view> colunas)
    : banco_(banco), colunas_(int(colunas.size())) {
    // For table T with columns A and B this builds "INSERT INTO T (A, B) VALUES (?, ?)". The names
    // are pasted in unquoted.
    std::string sql = "INSERT INTO " + std::string(tabela) + " (";
    std::string marcas;
    for (const std::string_view coluna : colunas) {
        if (!marcas.empty()) {
            sql += ", ";
            marcas += ", ";
        }
        sql += coluna;
        marcas += '?';
    }
    sql += ") VALUES (" + marcas + ")";
    verificar(
        sqlite3_prepare_v2(banco_.handle(), sql.c_str(), int(sql.size()), &comando_, nullptr));
}

Insercao::~Insercao() {
    sqlite3_finalize(comando_);
}

void Insercao::verificar(int resultado) const {
    // SQLITE_DONE is sqlite3_step's success code, so this one check serves both binding and
    // stepping.
    if (resultado != SQLITE_OK && resultado != SQLITE_DONE)
        throw ErroBD(mensagem(banco_.handle()));
}

void Insercao::inserir(std::initializer_list<ValorSql> valores) {
    if (int(valores.size()) != colunas_)
        throw ErroBD(QStringLiteral("Quantidade de valores diferente da de colunas"));
    int indice = 1;
    for (const ValorSql& valor : valores) {
        int resultado = SQLITE_OK;
        if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
            resultado = sqlite3_bind_int64(comando_, indice, *inteiro);
        else if (const auto* real = std::get_if<double>(&valor))
            resultado = sqlite3_bind_double(comando_, indice, *real);
        else if (const auto* texto = std::get_if<std::string_view>(&valor))
            resultado = sqlite3_bind_text(comando_, indice, texto->data(), int(texto->size()),
                                          SQLITE_STATIC);
        else
            resultado = sqlite3_bind_null(comando_, indice);
        verificar(resultado);
        ++indice;
    }
    // The texts are bound without a copy: the row is written before they go away.
    const int passo = sqlite3_step(comando_);
    // Resetting before the check leaves the statement ready for the next row even when this one
    // failed. The next call overwrites the old bindings.
    sqlite3_reset(comando_);
    verificar(passo);
}
