#include "db/DialetoSqlite.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace DialetoSqlite {
namespace {

QString texto(sqlite3_value* valor) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(valor));
    return bytes ? QString::fromUtf8(bytes, sqlite3_value_bytes(valor)) : QString();
}

void resultadoTexto(sqlite3_context* ctx, const QString& valor) {
    const QByteArray utf8 = valor.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Whole numbers come back as integers, so that TO_CHAR(123.0) reads "123" as on Oracle.
void resultadoNumero(sqlite3_context* ctx, double valor) {
    if (std::floor(valor) == valor && std::fabs(valor) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(valor));
    else
        sqlite3_result_double(ctx, valor);
}

bool ehNumero(sqlite3_value* valor) {
    const int tipo = sqlite3_value_type(valor);
    return tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT;
}

QDateTime lerData(sqlite3_value* valor) {
    const QString t = texto(valor);
    QDateTime data = QDateTime::fromString(t, QString::fromLatin1(formatoData));
    if (!data.isValid())
        data = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    return data;
}

QString textoNumero(double valor) {
    return QString::number(valor, 'g', 17);
}

void nvl(sqlite3_context* ctx, int, sqlite3_value** args) {
    sqlite3_result_value(ctx, sqlite3_value_type(args[0]) == SQLITE_NULL ? args[1] : args[0]);
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultadoTexto(ctx, QDateTime::currentDateTime().toString(QString::fromLatin1(formatoData)));
}

void trunc(sqlite3_context* ctx, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ehNumero(args[0]))
        return resultadoNumero(ctx, std::trunc(sqlite3_value_double(args[0])));
    const QDateTime data = lerData(args[0]);
    if (!data.isValid())
        return sqlite3_result_error(ctx, "TRUNC: data inválida", -1);
    resultadoTexto(ctx,
                   QDateTime(data.date(), QTime(0, 0)).toString(QString::fromLatin1(formatoData)));
}

QString formatarData(const QDateTime& data, QString formato) {
    static const std::pair<const char*, const char*> trocas[] = {
        {"YYYY", "yyyy"}, {"HH24", "HH"}, {"MI", "mm"}, {"SS", "ss"}, {"DD", "dd"}, {"MM", "MM"}};
    QString resultado;
    for (int i = 0; i < formato.size();) {
        bool trocou = false;
        for (const auto& [oracle, qt] : trocas) {
            const QString chave = QString::fromLatin1(oracle);
            if (formato.mid(i, chave.size()).compare(chave, Qt::CaseInsensitive) == 0) {
                resultado += data.toString(QString::fromLatin1(qt));
                i += int(chave.size());
                trocou = true;
                break;
            }
        }
        if (!trocou)
            resultado += formato[i++];
    }
    return resultado;
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ehNumero(args[0]))
        return resultadoTexto(ctx, textoNumero(sqlite3_value_double(args[0])));
    if (argc < 2)
        return resultadoTexto(ctx, texto(args[0]));
    const QDateTime data = lerData(args[0]);
    if (!data.isValid())
        return sqlite3_result_error(ctx, "TO_CHAR: data inválida", -1);
    resultadoTexto(ctx, formatarData(data, texto(args[1])));
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ehNumero(args[0]))
        return sqlite3_result_value(ctx, args[0]);
    bool ok = false;
    const double valor = texto(args[0]).trimmed().toDouble(&ok);
    if (!ok)
        return sqlite3_result_error(ctx, "ORA-01722: número inválido", -1);
    resultadoNumero(ctx, valor);
}

void regexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QRegularExpression padrao(texto(args[1]));
    if (!padrao.isValid())
        return sqlite3_result_error(ctx, "REGEXP_REPLACE: expressão inválida", -1);
    const QString troca = argc > 2 ? texto(args[2]) : QString();
    const QString resultado = texto(args[0]).replace(padrao, troca);
    // Oracle treats an empty text as null.
    if (resultado.isEmpty())
        return sqlite3_result_null(ctx);
    resultadoTexto(ctx, resultado);
}

using Funcao = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Registro {
    const char* nome;
    int argumentos;
    Funcao funcao;
    bool deterministica;
};

constexpr Registro funcoes[] = {
    {"NVL", 2, nvl, true},
    {"SYSDATE", 0, sysdate, false},
    {"TRUNC", 1, trunc, true},
    {"TO_CHAR", 1, toChar, true},
    {"TO_CHAR", 2, toChar, true},
    {"TO_NUMBER", 1, toNumber, true},
    {"REGEXP_REPLACE", 2, regexpReplace, true},
    {"REGEXP_REPLACE", 3, regexpReplace, true},
};

} // namespace

void registrarFuncoes(sqlite3* handle) {
    for (const Registro& r : funcoes) {
        const int flags = SQLITE_UTF8 | (r.deterministica ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(handle, r.nome, r.argumentos, flags, nullptr, r.funcao, nullptr,
                                   nullptr, nullptr);
    }
}

QString reescreverSysdate(const QString& sql) {
    static const QRegularExpression sysdate(QStringLiteral("\\bSYSDATE\\b(?!\\s*\\()"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString resultado;
    resultado.reserve(sql.size() + 8);
    qsizetype inicio = 0;
    while (inicio < sql.size()) {
        const qsizetype aspa = sql.indexOf(QLatin1Char('\''), inicio);
        const qsizetype fim = aspa < 0 ? sql.size() : aspa;
        QString trecho = sql.mid(inicio, fim - inicio);
        resultado += trecho.replace(sysdate, QStringLiteral("SYSDATE()"));
        if (aspa < 0)
            break;
        qsizetype fecha = sql.indexOf(QLatin1Char('\''), aspa + 1);
        fecha = fecha < 0 ? sql.size() - 1 : fecha;
        resultado += sql.mid(aspa, fecha - aspa + 1);
        inicio = fecha + 1;
    }
    return resultado;
}

} // namespace DialetoSqlite
