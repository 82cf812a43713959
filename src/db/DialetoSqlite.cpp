#include "db/DialetoSqlite.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Read over UTF-8 bytes (function arguments) and over a QString (result values) alike.
char16_t unidade(char c) {
    return char16_t(static_cast<unsigned char>(c));
}

char16_t unidade(QChar c) {
    return c.unicode();
}

// The number written by `tamanho` digits from `inicio`, or -1 when one of them is no digit.
template <typename Caractere> int numero(const Caractere* texto, int inicio, int tamanho) {
    int valor = 0;
    for (int i = inicio; i < inicio + tamanho; ++i) {
        const char16_t c = unidade(texto[i]);
        if (c < u'0' || c > u'9')
            return -1;
        valor = valor * 10 + (c - u'0');
    }
    return valor;
}

template <typename Caractere>
bool separador(const Caractere* texto, int posicao, char16_t esperado) {
    return unidade(texto[posicao]) == esperado;
}

// "yyyy-MM-dd" at the start of the text, a valid date.
template <typename Caractere> bool lerDia(const Caractere* texto, qsizetype tamanho, Momento& m) {
    if (tamanho < 10 || !separador(texto, 4, u'-') || !separador(texto, 7, u'-'))
        return false;
    m.ano = numero(texto, 0, 4);
    m.mes = numero(texto, 5, 2);
    m.dia = numero(texto, 8, 2);
    return m.ano >= 0 && m.mes >= 0 && m.dia >= 0 && QDate::isValid(m.ano, m.mes, m.dia);
}

// Exactly "yyyy-MM-dd HH:mm:ss", a valid date and time of day.
template <typename Caractere>
bool lerMomento(const Caractere* texto, qsizetype tamanho, Momento& m) {
    if (tamanho != 19 || !lerDia(texto, tamanho, m) || !separador(texto, 10, u' ') ||
        !separador(texto, 13, u':') || !separador(texto, 16, u':'))
        return false;
    m.hora = numero(texto, 11, 2);
    m.minuto = numero(texto, 14, 2);
    m.segundo = numero(texto, 17, 2);
    return m.hora >= 0 && m.minuto >= 0 && m.segundo >= 0 &&
           QTime::isValid(m.hora, m.minuto, m.segundo);
}

// A date-time argument: the layer's format, else its day alone at midnight, else whatever Qt's
// parser makes of it; false when nothing reads.
bool lerData(sqlite3_value* valor, Momento& m) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(valor));
    const qsizetype tamanho = bytes ? sqlite3_value_bytes(valor) : 0;
    if (lerMomento(bytes, tamanho, m))
        return true;
    if (lerDia(bytes, tamanho, m)) {
        m.hora = m.minuto = m.segundo = 0;
        return true;
    }
    const QString t = texto(valor);
    QDateTime data = QDateTime::fromString(t, QString::fromLatin1(formatoData));
    if (!data.isValid())
        data = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    if (!data.isValid())
        return false;
    m = momentoDe(data);
    return true;
}

void resultadoMomento(sqlite3_context* ctx, const Momento& m) {
    char escrito[32];
    const int tamanho = escreverMomento(m, escrito);
    sqlite3_result_text(ctx, escrito, tamanho, SQLITE_TRANSIENT);
}

QString textoNumero(double valor) {
    return QString::number(valor, 'g', 17);
}

void nvl(sqlite3_context* ctx, int, sqlite3_value** args) {
    sqlite3_result_value(ctx, sqlite3_value_type(args[0]) == SQLITE_NULL ? args[1] : args[0]);
}

// The clock read once a second: a release asks for the time in several statements per order,
// and the date-time type only counts whole seconds anyway.
void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    static std::time_t segundoLido = -1;
    static char agora[32];
    static int tamanho = 0;
    const std::time_t segundo = std::time(nullptr);
    if (segundo != segundoLido) {
        tamanho = escreverMomento(momentoDe(QDateTime::currentDateTime()), agora);
        segundoLido = segundo;
    }
    sqlite3_result_text(ctx, agora, tamanho, SQLITE_TRANSIENT);
}

void trunc(sqlite3_context* ctx, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ehNumero(args[0]))
        return resultadoNumero(ctx, std::trunc(sqlite3_value_double(args[0])));
    Momento m;
    if (!lerData(args[0], m))
        return sqlite3_result_error(ctx, "TRUNC: data inválida", -1);
    m.hora = m.minuto = m.segundo = 0;
    resultadoMomento(ctx, m);
}

QString formatarData(const Momento& data, const QString& formato) {
    static const struct {
        const char* oracle;
        int Momento::*campo;
        int digitos;
    } trocas[] = {{"YYYY", &Momento::ano, 4},  {"HH24", &Momento::hora, 2},
                  {"MI", &Momento::minuto, 2}, {"SS", &Momento::segundo, 2},
                  {"DD", &Momento::dia, 2},    {"MM", &Momento::mes, 2}};
    QString resultado;
    for (qsizetype i = 0; i < formato.size();) {
        bool trocou = false;
        for (const auto& troca : trocas) {
            const auto chave = QLatin1StringView(troca.oracle);
            if (QStringView(formato).mid(i, chave.size()).compare(chave, Qt::CaseInsensitive) ==
                0) {
                resultado += QStringLiteral("%1").arg(data.*troca.campo, troca.digitos, 10,
                                                      QLatin1Char('0'));
                i += chave.size();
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
    Momento data;
    if (!lerData(args[0], data))
        return sqlite3_result_error(ctx, "TO_CHAR: data inválida", -1);
    // The hour and the minute alone, as the release stamps every cut: read without building the
    // format's text.
    const auto* formato = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
    const int tamanhoFormato = formato ? sqlite3_value_bytes(args[1]) : 0;
    const bool hora = tamanhoFormato == 4 && sqlite3_strnicmp(formato, "HH24", 4) == 0;
    if (hora || (tamanhoFormato == 2 && sqlite3_strnicmp(formato, "MI", 2) == 0)) {
        const int valor = hora ? data.hora : data.minuto;
        const char digitos[2] = {char('0' + valor / 10 % 10), char('0' + valor % 10)};
        return sqlite3_result_text(ctx, digitos, 2, SQLITE_TRANSIENT);
    }
    resultadoTexto(ctx, formatarData(data, texto(args[1])));
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (ehNumero(args[0]))
        return sqlite3_result_value(ctx, args[0]);
    // A few decimal digits and nothing else (an hour, a minute): their value at once.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const int tamanho = bytes ? sqlite3_value_bytes(args[0]) : 0;
    if (tamanho > 0 && tamanho <= 9 &&
        std::all_of(bytes, bytes + tamanho, [](char c) { return c >= '0' && c <= '9'; })) {
        sqlite3_int64 valor = 0;
        for (int i = 0; i < tamanho; ++i)
            valor = valor * 10 + (bytes[i] - '0');
        return sqlite3_result_int64(ctx, valor);
    }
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

// Oracle rounds a decimal value half away from zero. A double stands for the decimal of its 15
// significant digits (every such decimal survives the trip through a double): 35.0075 computed
// as 35.00749999999999 rounds to 35.008, as on Oracle. That decimal is rounded at the places
// asked and read back as its nearest double. SQLite's own ROUND keeps no more than 16 digits
// with the rounding's half unit added in: a stock of 14 whole digits rounded to 6 decimals came
// back 0.015625 off, and the reservation stored that.
double arredondarDecimal(double valor, int casas) {
    constexpr int digitos = 15;
    // "-d.dddddddddddddde+XX": the sign, 15 digits and the power of ten of the first.
    char decimal[40];
    std::snprintf(decimal, sizeof decimal, "%.*e", digitos - 1, valor);
    const bool negativo = decimal[0] == '-';
    const char* mantissa = decimal + (negativo ? 1 : 0);
    const int expoente = std::atoi(std::strchr(mantissa, 'e') + 1);
    // How many of the 15 digits lie above the places kept.
    const int mantidos = expoente + 1 + casas;
    // Digits below the places kept are beyond what the double holds: it is its own rounding.
    if (mantidos >= digitos)
        return valor;
    if (mantidos < 0)
        return 0.0;
    long long inteiro = 0;
    int lidos = 0;
    // The decimal separator is the locale's: anything but a digit is skipped.
    for (const char* c = mantissa; lidos < mantidos; ++c)
        if (*c >= '0' && *c <= '9') {
            inteiro = inteiro * 10 + (*c - '0');
            ++lidos;
        }
    const char* seguinte = mantissa + mantidos + (mantidos > 0 ? 1 : 0);
    if (*seguinte >= '5')
        ++inteiro;
    char arredondado[48];
    std::snprintf(arredondado, sizeof arredondado, "%s%llde%d", negativo ? "-" : "", inteiro,
                  expoente + 1 - mantidos);
    return std::strtod(arredondado, nullptr);
}

// The release rounds every figure it writes; most are already at their places or plainly on one
// side of a half. The scaled value then decides at once: the 15-digit decimal lies closer to it
// than its distance from the half, and a whole number divided by a power of ten is rounded to
// the nearest double by the division itself. Only a value at a hair from a half, or too large for
// its scaled value to keep its fraction, goes through the decimal text.
void round(sqlite3_context* ctx, int, sqlite3_value** args) {
    const int tipo = sqlite3_value_type(args[0]);
    if (tipo == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double valor = sqlite3_value_double(args[0]);
    if (tipo == SQLITE_INTEGER || !std::isfinite(valor))
        return sqlite3_result_double(ctx, valor);
    const int casas = std::clamp(sqlite3_value_int(args[1]), 0, 22);
    static constexpr double potencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double escala = potencias[casas];
    const double escalado = valor * escala;
    if (std::fabs(escalado) < 1e14) {
        const double fracao = std::fabs(escalado - std::trunc(escalado));
        if (std::fabs(fracao - 0.5) > std::fabs(escalado) * 6e-15 + 1e-12)
            // + 0.0: a value rounded to zero is zero, never a negative zero.
            return sqlite3_result_double(ctx, std::round(escalado) / escala + 0.0);
    }
    sqlite3_result_double(ctx, arredondarDecimal(valor, casas) + 0.0);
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
    {"ROUND", 2, round, true},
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

Momento momentoDe(const QDateTime& data) {
    const QDate dia = data.date();
    const QTime hora = data.time();
    return {dia.year(), dia.month(), dia.day(), hora.hour(), hora.minute(), hora.second()};
}

namespace {

char* digitos(char* fim, int valor, int quantos) {
    for (int i = quantos - 1; i >= 0; --i, valor /= 10)
        fim[i] = char('0' + valor % 10);
    return fim + quantos;
}

} // namespace

// Digit by digit: a release writes one per row it logs, and a formatted print costs more than
// the row's insert.
int escreverMomento(const Momento& m, char* escrito) {
    if (m.ano < 0 || m.ano > 9999)
        return std::snprintf(escrito, 32, "%04d-%02d-%02d %02d:%02d:%02d", m.ano, m.mes, m.dia,
                             m.hora, m.minuto, m.segundo);
    char* p = digitos(escrito, m.ano, 4);
    *p++ = '-';
    p = digitos(p, m.mes, 2);
    *p++ = '-';
    p = digitos(p, m.dia, 2);
    *p++ = ' ';
    p = digitos(p, m.hora, 2);
    *p++ = ':';
    p = digitos(p, m.minuto, 2);
    *p++ = ':';
    p = digitos(p, m.segundo, 2);
    return int(p - escrito);
}

QDateTime lerDataHora(const QString& texto) {
    Momento m;
    if (lerMomento(texto.constData(), texto.size(), m))
        return QDateTime(QDate(m.ano, m.mes, m.dia), QTime(m.hora, m.minuto, m.segundo));
    return QDateTime::fromString(texto, QString::fromLatin1(formatoData));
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
