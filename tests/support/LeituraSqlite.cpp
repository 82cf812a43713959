/*
 * Reads an SQLite file through the C interface, on a handle the constructor opens and the
 * destructor closes. consultar() prepares and steps each statement of a text in turn, turning each
 * cell into a QVariant by its storage class. valor() and linhas() are shaped views of its result.
 */
#include "support/LeituraSqlite.h"

#include "db/Conexao.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

// Integers come as qint64, reals as double and null as an invalid QVariant. Text and any other
// class are read as UTF-8 of their byte length.
QVariant coluna(sqlite3_stmt* comando, int indice) {
    switch (sqlite3_column_type(comando, indice)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(comando, indice));
    case SQLITE_FLOAT:
        return sqlite3_column_double(comando, indice);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(comando, indice)),
            sqlite3_column_bytes(comando, indice));
    }
}

} // namespace

LeituraSqlite::LeituraSqlite(const QString& caminho, bool somenteLeitura) {
    const int modo = somenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // Without SQLITE_OPEN_CREATE, a missing file fails here instead of making an empty database.
    // SQLite can hand back a handle even on failure, so the message is copied before the handle is
    // closed.
    if (sqlite3_open_v2(caminho.toUtf8().constData(), &banco_, modo, nullptr) != SQLITE_OK) {
        const std::string erro = sqlite3_errmsg(banco_);
        sqlite3_close(banco_);
        throw std::runtime_error(erro + ": " + caminho.toStdString());
    }
    sqlite3_busy_timeout(banco_, TConexao::tempoEsperaTravaMs);
}

LeituraSqlite::~LeituraSqlite() {
    sqlite3_close(banco_);
}

std::vector<std::vector<QVariant>> LeituraSqlite::consultar(const QString& sql) const {
    const QByteArray texto = sql.toUtf8();
    const char* resto = texto.constData();
    std::vector<std::vector<QVariant>> linhas;
    // Every statement of the text runs; the rows are the last one's.
    while (resto && *resto) {
        sqlite3_stmt* comando = nullptr;
        // The last argument moves resto to the text after the statement just prepared.
        if (sqlite3_prepare_v2(banco_, resto, -1, &comando, &resto) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(banco_)) + "\n" +
                                     sql.toStdString());
        if (!comando)
            break; // only spaces or comments were left
        linhas.clear();
        int passo = SQLITE_ROW;
        while ((passo = sqlite3_step(comando)) == SQLITE_ROW) {
            std::vector<QVariant> linha;
            for (int i = 0; i < sqlite3_column_count(comando); ++i)
                linha.push_back(coluna(comando, i));
            linhas.push_back(std::move(linha));
        }
        // The error text is copied before the statement is finalized, so the message is the step's
        // own.
        const std::string erro = passo == SQLITE_DONE ? std::string() : sqlite3_errmsg(banco_);
        sqlite3_finalize(comando);
        if (!erro.empty())
            throw std::runtime_error(erro + "\n" + sql.toStdString());
    }
    return linhas;
}

QVariant LeituraSqlite::valor(const QString& sql) const {
    const auto linhas = consultar(sql);
    return linhas.empty() || linhas.front().empty() ? QVariant() : linhas.front().front();
}

QStringList LeituraSqlite::linhas(const QString& sql) const {
    QStringList resultado;
    for (const auto& linha : consultar(sql)) {
        QStringList colunas;
        for (const QVariant& valor : linha)
            colunas << (valor.isValid() ? valor.toString() : QStringLiteral("NULL"));
        resultado << colunas.join(QLatin1Char('|'));
    }
    return resultado;
}
