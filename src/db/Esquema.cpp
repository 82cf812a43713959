/*
 * Gives the schema script stored in the program's resources, and runs a multi-statement script on
 * an SQLite file through a connection opened and closed within the call, raising failures as
 * ErroBD.
 */
#include "db/Esquema.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"

#include <QFile>
#include <sqlite3.h>

namespace Esquema {

QString sql() {
    QFile arquivo(QStringLiteral(":/db/schema.sql"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroBD(QStringLiteral("Esquema do banco não encontrado nos recursos do programa"));
    return QString::fromUtf8(arquivo.readAll());
}

void executarScriptSqlite(const QString& caminho, const QString& script) {
    sqlite3* banco = nullptr;
    const QByteArray nome = caminho.toUtf8();
    if (sqlite3_open_v2(nome.constData(), &banco, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that carries the error text, so the text is read
        // before the handle is closed.
        const QString mensagem = QString::fromUtf8(sqlite3_errmsg(banco));
        sqlite3_close(banco);
        throw ErroBD(mensagem);
    }
    sqlite3_busy_timeout(banco, TConexao::tempoEsperaTravaMs);
    char* erro = nullptr;
    const QByteArray texto = script.toUtf8();
    const int resultado = sqlite3_exec(banco, texto.constData(), nullptr, nullptr, &erro);
    // Copied before sqlite3_free releases SQLite's text.
    const QString mensagem = erro ? QString::fromUtf8(erro) : QString();
    sqlite3_free(erro);
    sqlite3_close(banco);
    if (resultado != SQLITE_OK)
        throw ErroBD(mensagem);
}

} // namespace Esquema
