/*
 * Works with ODBC directly, beside Qt's driver: it reads the SQLSTATE of a handle Qt gives, lists
 * the drivers the driver manager knows, picks one for Oracle, and builds or rewrites connection
 * texts. The text helpers share paresConexao, which splits a text into pairs, and chave, which
 * names a pair by its upper-cased key, so keys match whatever their case. Values from the caller
 * go into a text through valorConexao.
 */
#include "db/Odbc.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

// ODBC's headers take Windows' own types there.
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

QString deSqlWchar(const SQLWCHAR* texto, qsizetype tamanho) {
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide characters are UTF-16");
    // `tamanho` is a count of UTF-16 units, not bytes, and need not stop at a terminator.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(texto), tamanho);
}

SQLHANDLE handleDe(const QVariant& handle) {
    // Qt hands its ODBC handles as a QVariant holding the handle itself.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHANDLE))
        return nullptr;
    // A QVariant of another size is not taken for a handle, so a wrong type gives nullptr instead
    // of a misread pointer.
    return *static_cast<const SQLHANDLE*>(handle.constData());
}

// A connection text's pairs, split where a ';' ends a value outside braces.
QStringList paresConexao(const QString& texto) {
    QStringList pares;
    QString atual;
    bool emChaves = false;
    for (const QChar c : texto) {
        // Inside braces a ';' belongs to the value: "PWD={a;b};UID=x" gives "PWD={a;b}" and
        // "UID=x". Empty pairs, as from ";;", are dropped.
        if (c == QLatin1Char('{'))
            emChaves = true;
        else if (c == QLatin1Char('}'))
            emChaves = false;
        if (c == QLatin1Char(';') && !emChaves) {
            if (!atual.trimmed().isEmpty())
                pares << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    if (!atual.trimmed().isEmpty())
        pares << atual.trimmed();
    return pares;
}

QString chave(const QString& par) {
    // The text before the first '='; a pair without '=' is named by the whole pair.
    return par.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
}

bool temChave(const QStringList& pares, const char* nome) {
    return std::any_of(pares.begin(), pares.end(),
                       [&](const QString& par) { return chave(par) == QLatin1String(nome); });
}

} // namespace

namespace Odbc {

QString estadoSql(const QVariant& handle, TipoHandle tipo) {
    const SQLHANDLE h = handleDe(handle);
    if (!h)
        return {};
    SQLWCHAR estado[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativo = 0;
    // Only the state is wanted, so the message buffer holds two units; a message cut short answers
    // SQL_SUCCESS_WITH_INFO, which is accepted below.
    SQLWCHAR mensagem[2] = {};
    SQLSMALLINT tamanho = 0;
    const SQLSMALLINT tipoOdbc = tipo == TipoHandle::Comando ? SQL_HANDLE_STMT : SQL_HANDLE_DBC;
    const SQLRETURN r = SQLGetDiagRecW(tipoOdbc, h, 1, estado, &nativo, mensagem, 2, &tamanho);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
        return {};
    // A SQLSTATE is always five characters, so the length is fixed rather than read from a
    // returned count.
    return deSqlWchar(estado, SQL_SQLSTATE_SIZE);
}

QStringList driversInstalados() {
    QStringList drivers;
    SQLHENV ambiente = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &ambiente)))
        return drivers;
    SQLSetEnvAttr(ambiente, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR nome[512];
    SQLWCHAR atributos[1024];
    SQLSMALLINT tamanhoNome = 0, tamanhoAtributos = 0;
    SQLUSMALLINT direcao = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDriversW(ambiente, direcao, nome, SQLSMALLINT(std::size(nome)),
                                     &tamanhoNome, atributos, SQLSMALLINT(std::size(atributos)),
                                     &tamanhoAtributos))) {
        // `tamanhoNome` is the name's full length even when the buffer cut it, so it is capped at
        // the 511 units that fit before the terminator.
        drivers << deSqlWchar(nome, qMin<qsizetype>(tamanhoNome, std::size(nome) - 1));
        direcao = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, ambiente);
    return drivers;
}

QString driverOracle(const QStringList& instalados, const QString& configurado) {
    // An administrator's setting wins even when no installed driver bears that name.
    if (!configurado.trimmed().isEmpty())
        return configurado.trimmed();
    for (const QString& driver : instalados)
        if (driver.startsWith(QLatin1String("Oracle in "), Qt::CaseInsensitive))
            return driver;
    return {};
}

QString valorConexao(const QString& valor) {
    // Any listed character, or an empty value, makes the value braced: "a;b" becomes "{a;b}", and
    // "x}y" becomes "{x}}y}" with its closing brace doubled.
    static const QRegularExpression especial(QStringLiteral("[;{}=\\[\\]()\\s,?*!@]|^$"));
    if (!especial.match(valor).hasMatch())
        return valor;
    return QLatin1Char('{') + QString(valor).replace(QLatin1Char('}'), QStringLiteral("}}")) +
           QLatin1Char('}');
}

QString textoConexaoOracle(const QString& driver, const QString& nomeConexao,
                           const QString& usuario, const QString& senha) {
    QStringList pares{QStringLiteral("DRIVER={%1}").arg(driver),
                      QStringLiteral("DBQ=") + valorConexao(nomeConexao)};
    // An empty user or password leaves its pair out rather than sending an empty value.
    if (!usuario.isEmpty())
        pares << QStringLiteral("UID=") + valorConexao(usuario);
    if (!senha.isEmpty())
        pares << QStringLiteral("PWD=") + valorConexao(senha);
    return pares.join(QLatin1Char(';'));
}

QString textoConexaoPostgres(const QString& texto) {
    QStringList pares = paresConexao(texto);
    // A bare data source name is a text of one value.
    if (pares.size() == 1 && !pares.front().contains(QLatin1Char('=')))
        pares.front().prepend(QStringLiteral("DSN="));
    // Whatever the text says for these two keys is removed, so the values appended next are the
    // only ones the driver sees.
    pares.removeIf([](const QString& par) {
        const QString nome = chave(par);
        return nome == QLatin1String("PROTOCOL") || nome == QLatin1String("USESERVERSIDEPREPARE");
    });
    pares << QStringLiteral("Protocol=7.4-0") << QStringLiteral("UseServerSidePrepare=0");
    // A silent server given up as through libpq (TConexao): probes after 10 s, every 5 s, 3 of
    // them, 30 s of data unacknowledged, and 10 s to connect.
    if (!temChave(pares, "KEEPALIVETIME") && !temChave(pares, "PQOPT"))
        pares << QStringLiteral("KeepaliveTime=10") << QStringLiteral("KeepaliveInterval=5")
              << QStringLiteral(
                     "pqopt={keepalives_count=3 tcp_user_timeout=30000 connect_timeout=10}");
    return pares.join(QLatin1Char(';'));
}

QString textoParaQt(const QString& texto) {
    // Qt's driver takes a text without "DRIVER=" or "SERVER=" for a data source name and puts
    // "DSN=" before it: a "DSN=" of the text's own goes first, without its key.
    QStringList pares = paresConexao(texto);
    // A text naming a driver, a server or a file DSN is read as a connection text by Qt and passes
    // unchanged.
    if (temChave(pares, "DRIVER") || temChave(pares, "SERVER") || temChave(pares, "FILEDSN"))
        return texto;
    const auto dsn = std::find_if(pares.begin(), pares.end(),
                                  [](const QString& par) { return chave(par) == "DSN"; });
    if (dsn == pares.end())
        return texto;
    // Everything after the first '=', so "DSN=vendas;UID=x" becomes "vendas;UID=x".
    const QString nome = dsn->section(QLatin1Char('='), 1).trimmed();
    pares.erase(dsn);
    pares.prepend(nome);
    return pares.join(QLatin1Char(';'));
}

} // namespace Odbc
