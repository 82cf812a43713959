/*
 * Runs statements on PostgreSQL through libpq: the constructor turns each '?' outside quotes into
 * $n and sizes one text slot per placeholder, vincular() writes each value as the server's text
 * (or NULL) into those slots, and enviarComResposta() hands text and slots to the connection's
 * PipelinePg under a prepared name. executar() waits on the pipeline and keeps the PGresult, which
 * lerLinha(), avancar() and the column readers walk through the shared row counter linha_;
 * encerrar() drops it. A read sent ahead by solicitar() is kept with the values it carried, and
 * collected only while they still match.
 */
#include "db/ComandoPg.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"

#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <iterator>
#include <libpq-fe.h>
#include <optional>
#include <utility>

namespace {

// The type identifiers Qt's driver tells apart (PostgreSQL's pg_type OIDs).
enum : Oid {
    tipoBool = 16,
    tipoBytea = 17,
    tipoInt8 = 20,
    tipoInt2 = 21,
    tipoRegproc = 24,
    tipoInt4 = 23,
    tipoXid = 28,
    tipoCid = 29,
    tipoFloat4 = 700,
    tipoFloat8 = 701,
    tipoAbstime = 702,
    tipoReltime = 703,
    tipoDate = 1082,
    tipoTime = 1083,
    tipoTimestamp = 1114,
    tipoTimestampTz = 1184,
    tipoTimeTz = 1266,
    tipoNumeric = 1700,
    tipoVoid = 2278,
};

// Any OID not listed falls to QString, so a column of an unlisted type reads as its server text.
QMetaType::Type tipoQt(Oid tipo) {
    switch (tipo) {
    case tipoBool:
        return QMetaType::Bool;
    case tipoInt8:
        return QMetaType::LongLong;
    case tipoInt2:
    case tipoInt4:
    case tipoVoid:
    case tipoRegproc:
    case tipoXid:
    case tipoCid:
        return QMetaType::Int;
    case tipoNumeric:
    case tipoFloat4:
    case tipoFloat8:
        return QMetaType::Double;
    case tipoAbstime:
    case tipoReltime:
    case tipoDate:
        return QMetaType::QDate;
    case tipoTime:
    case tipoTimeTz:
        return QMetaType::QTime;
    case tipoTimestamp:
    case tipoTimestampTz:
        return QMetaType::QDateTime;
    case tipoBytea:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// The powers of ten a double holds exactly.
constexpr double potenciasDeDez[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A release reads thousands of numerics, nearly all short decimals ("12.500000"). With at most
// 15 significant digits and 22 decimals, the digits are a whole number a double holds exactly
// and one division by an exact power of ten rounds correctly (Clinger's fast path): the same
// double a full parse gives, for a fraction of its work. Anything else goes to the full parse.
std::optional<double> decimalCurto(const char* texto) {
    // For "12.500000": the point is skipped, digitos ends at 12500000 with 8 significant digits
    // and 6 decimals, and the result is 12500000 / 1e6 = 12.5.
    const char* c = texto;
    const bool negativo = *c == '-';
    if (negativo)
        ++c;
    qint64 digitos = 0;
    int significativos = 0;
    int decimais = 0;
    bool ponto = false;
    bool algum = false;
    for (; *c; ++c) {
        if (*c == '.' && !ponto) {
            ponto = true;
            continue;
        }
        // An exponent, a second point, a plus sign or a name such as "NaN" stops here and goes to
        // the full parse.
        if (*c < '0' || *c > '9')
            return std::nullopt;
        algum = true;
        decimais += ponto ? 1 : 0;
        // Leading zeros add nothing to digitos and are not counted as significant, but those after
        // the point still count as decimals: "0.05" gives digitos 5 and 2 decimals, so 5 / 1e2.
        if (digitos == 0 && *c == '0')
            continue;
        // A 16th significant digit is past the fast path's limit; the caller then parses the text
        // fully.
        if (++significativos > 15)
            return std::nullopt;
        digitos = digitos * 10 + (*c - '0');
    }
    // No digit at all ("", "-", ".") or 23 decimals or more, past the table's last power, is
    // refused.
    if (!algum || decimais >= int(std::size(potenciasDeDez)))
        return std::nullopt;
    const double valor = double(digitos) / potenciasDeDez[decimais];
    return negativo ? -valor : valor;
}

// Read in the C locale whatever the program's (strtod would take a Brazilian decimal comma).
QVariant real(const char* texto) {
    if (const std::optional<double> curto = decimalCurto(texto))
        return *curto;
    bool ok = false;
    const double valor = QByteArray(texto).toDouble(&ok);
    if (ok)
        return valor;
    // The server writes non-finite numerics and floats by these names; any other unreadable text
    // gives a null QVariant.
    if (qstricmp(texto, "NaN") == 0)
        return std::nan("");
    if (qstricmp(texto, "Infinity") == 0)
        return HUGE_VAL;
    if (qstricmp(texto, "-Infinity") == 0)
        return -HUGE_VAL;
    return {};
}

QByteArray bytes(const char* texto) {
    size_t tamanho = 0;
    // libpq allocates the decoded bytes; they are copied into the QByteArray and then freed with
    // PQfreemem.
    unsigned char* dados = PQunescapeBytea(reinterpret_cast<const unsigned char*>(texto), &tamanho);
    QByteArray resultado(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    PQfreemem(dados);
    return resultado;
}

QByteArray textoInteiro(qint64 numero) {
    // 24 characters hold any qint64: the longest, its minimum, has 20.
    char texto[24];
    const auto fim = std::to_chars(texto, texto + sizeof texto, numero).ptr;
    return QByteArray(texto, qsizetype(fim - texto));
}

} // namespace

// Examples: 12.0 gives "12" through the integer path, 1e20 gives "100000000000000000000" through
// Qt's, and -0.5 gives "-0.5" through to_chars.
QByteArray ComandoPg::textoNumero(double numero) {
    // NaN and the infinities are tested first: trunc of an infinity equals it, so the whole-number
    // branch below would otherwise take it.
    if (std::isnan(numero))
        return "NaN";
    if (std::isinf(numero))
        return numero < 0 ? "-Infinity" : "Infinity";
    // A whole number, most of what a release sends, written as one: the same digits.
    if (inteiroExato(numero))
        return textoInteiro(qint64(numero));
    // Whole beyond 2^53: the C++ library would write its exact digits where Qt wrote its
    // shortest ones followed by zeros.
    if (std::trunc(numero) == numero)
        return QByteArray::number(numero, 'f', QLocale::FloatingPointShortest);
    // A fraction's shortest digits are Qt's: its whole part is fixed by the value. The longest
    // text, a tiny fraction's, has some 340 characters.
    char texto[1100];
    // With no precision, to_chars in fixed format writes the shortest digits that read back to the
    // same double: 0.1 gives "0.1", 1.0/3 gives "0.3333333333333333".
    const auto fim =
        std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::fixed).ptr;
    return QByteArray(texto, qsizetype(fim - texto));
}

namespace {

// A value as the text the server reads for an untyped parameter: what Qt's driver wrote as a
// literal (a double in its shortest round-trip digits, a date as the program's wall-clock text).
QByteArray textoParaServidor(const QVariant& valor) {
    // Bytes go as PostgreSQL's hex form, "\x" then two hex digits per byte; booleans as true or
    // false; anything else as its QString in UTF-8.
    switch (valor.typeId()) {
    case QMetaType::Bool:
        return valor.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return ComandoPg::textoNumero(valor.toDouble());
    case QMetaType::QByteArray:
        return "\\x" + valor.toByteArray().toHex();
    default:
        return valor.toString().toUtf8();
    }
}

// A date-time of an array as valorParaBanco() writes one ("yyyy-MM-dd HH:mm:ss"), from its
// fields; a year of other than four digits as Qt writes it.
QByteArray textoMomento(const TValorLote& valor) {
    // Years 1000 to 9999 are written from the fields into a stack buffer; any other year takes the
    // slower path through valorParaBanco() and a QDateTime.
    const DialetoSqlite::Momento relogio = valor.relogio();
    if (relogio.ano < 1000 || relogio.ano > 9999)
        return TConexao::valorParaBanco(valor.dataHora()).toString().toUtf8();
    char texto[32];
    return QByteArray(texto, DialetoSqlite::escreverMomento(relogio, texto));
}

} // namespace

ComandoPg::ComandoPg(TConexao& conexao, const QString& sql)
    : ComandoBD(conexao), sql_(conexao.textoParaBanco(sql).toUtf8()) {
    // '?' becomes libpq's $n; the layer has already left only placeholders outside quotes.
    QByteArray numerado;
    // Example: "a = ? and b = '?'" becomes "a = $1 and b = '?'" and leaves one slot.
    int posicao = 0;
    char aspas = 0;
    for (const char c : sql_) {
        if (c == '\'' || c == '"')
            aspas = aspas == c ? 0 : aspas ? aspas : c;
        if (c == '?' && !aspas)
            numerado += '$' + QByteArray::number(++posicao);
        else
            numerado += c;
    }
    sql_ = numerado;
    // One text per placeholder, every one NULL until bound; conferirPosicao() measures positions
    // against this size.
    valores_.textos.resize(size_t(posicao));
    valores_.nulos.resize(size_t(posicao), true);
}

PipelinePg& ComandoPg::pipeline() const {
    // A discarded statement (connection pointer null) and a connection without a pipeline both end
    // in the same ErroBD.
    PipelinePg* pipeline = conexao() ? conexao()->pipelinePg() : nullptr;
    if (!pipeline)
        throw ErroBD(QStringLiteral("Conexão com o banco de dados não está aberta"),
                     TAlcanceErro::Transacao);
    return *pipeline;
}

void ComandoPg::conferirPosicao(int posicao) const {
    // Position 2 on a statement with two placeholders throws; the message gives the placeholder
    // count.
    if (posicao < 0 || size_t(posicao) >= valores_.textos.size())
        throw ErroBD(QStringLiteral("Número de valores diferente do número de parâmetros do "
                                    "comando (%1)")
                         .arg(valores_.textos.size()));
}

void ComandoPg::vincularTexto(int posicao, std::optional<QByteArray> texto) {
    // A NULL keeps an empty text beside its flag, so a later rebind starts from the same state.
    valores_.nulos[size_t(posicao)] = !texto;
    valores_.textos[size_t(posicao)] = texto ? std::move(*texto) : QByteArray();
}

void ComandoPg::vincular(int posicao, const QVariant& valor) {
    conferirPosicao(posicao);
    // Most values are reals: told apart before the general case.
    if (valor.typeId() == QMetaType::Double && !valor.isNull())
        return vincularTexto(posicao, textoNumero(*static_cast<const double*>(valor.constData())));
    const QVariant paraBanco = TConexao::valorParaBanco(valor);
    if (valorNulo(paraBanco))
        return vincularTexto(posicao, std::nullopt);
    vincularTexto(posicao, textoParaServidor(paraBanco));
}

void ComandoPg::vincular(int posicao, const TValorLote& valor) {
    conferirPosicao(posicao);
    // Each kind writes its text straight into the slot with no QVariant built; only a date-time
    // outside years 1000 to 9999 builds one.
    if (valor.numerico())
        return vincularTexto(posicao, textoNumero(valor.numero()));
    if (valor.nulo())
        return vincularTexto(posicao, std::nullopt);
    if (valor.inteiro())
        return vincularTexto(posicao, textoInteiro(valor.numeroInteiro()));
    if (valor.momento())
        return vincularTexto(posicao, textoMomento(valor));
    vincularTexto(posicao, valor.texto().toUtf8());
}

void ComandoPg::enviarComResposta(std::shared_ptr<RespostaPg> resposta) {
    PipelinePg& fila = pipeline();
    // The pipeline gives the name of the statement prepared for this text under the connection's
    // etiqueta; the values then go with that name.
    const QByteArray nome = fila.preparado(sql_, conexao()->etiqueta());
    fila.enviar(nome, valores_, conexao()->etiqueta(), std::move(resposta));
}

void ComandoPg::executar() {
    // Any earlier result is dropped first, so a failed run leaves no rows of the last one to read.
    encerrar();
    std::shared_ptr<RespostaPg> resposta = std::exchange(solicitada_, {});
    // A read sent ahead and skipped after an error of its segment is sent again.
    if (!resposta || valoresSolicitados_ != valores_ ||
        resposta->estado == RespostaPg::Estado::Descartada) {
        resposta = std::make_shared<RespostaPg>();
        enviarComResposta(resposta);
    }
    // sincronizar() waits for this run and for everything queued before it; only then is the
    // answer's state read.
    pipeline().sincronizar();
    // Any state other than Chegou after the wait means no rows came for this run, which is
    // reported rather than read as empty.
    if (resposta->estado != RespostaPg::Estado::Chegou)
        throw ErroBD(QStringLiteral("O servidor não respondeu ao comando"));
    resultado_ = resposta->resultado;
}

void ComandoPg::enviar() {
    // Outside a transaction nothing is sent ahead and the run waits as executar() does; inside, no
    // answer is kept, so this run's rows and count are not read.
    if (!pipeline().emTransacao())
        return executar();
    enviarComResposta({});
}

void ComandoPg::solicitar() {
    // Outside a transaction the read is not sent; executar() then runs it itself.
    if (!pipeline().emTransacao())
        return;
    solicitada_ = std::make_shared<RespostaPg>();
    valoresSolicitados_ = valores_;
    enviarComResposta(solicitada_);
}

template <typename Colunas> void ComandoPg::enviarLinhas(const Colunas& colunas) {
    // Each row rebinds every position and is sent with no answer kept, so valores_ ends holding
    // the last row's values.
    for (qsizetype linha = 0; linha < quantidadeLinhas(colunas); ++linha) {
        for (size_t posicao = 0; posicao < colunas.size(); ++posicao)
            vincular(int(posicao), naLinha(colunas[posicao], linha));
        enviarComResposta({});
    }
}

template <typename Colunas> void ComandoPg::executarLinhas(const Colunas& colunas) {
    // No answer is stored for the rows, so after a batch colunas() is empty and linhasAfetadas()
    // returns 0.
    encerrar();
    enviarLinhas(colunas);
    // One wait for the whole batch: every row travels before any answer is awaited.
    pipeline().sincronizar();
}

template <typename Colunas> void ComandoPg::enviarOuExecutarLinhas(const Colunas& colunas) {
    // Within a transaction rows are only sent; an error in any of them comes at a later wait.
    if (!pipeline().emTransacao())
        return executarLinhas(colunas);
    enviarLinhas(colunas);
}

void ComandoPg::executarLote(const std::vector<QVariantList>& colunas) {
    executarLinhas(colunas);
}

void ComandoPg::enviarLote(const std::vector<QVariantList>& colunas) {
    enviarOuExecutarLinhas(colunas);
}

void ComandoPg::executarLote(const TColunasLote& colunas) {
    executarLinhas(colunas);
}

void ComandoPg::enviarLote(const TColunasLote& colunas) {
    enviarOuExecutarLinhas(colunas);
}

QStringList ComandoPg::colunas() const {
    QStringList nomes;
    // Without a result (before executar(), after encerrar() or after a batch) the list is empty.
    const int quantidade = resultado_ ? PQnfields(resultado_.get()) : 0;
    for (int i = 0; i < quantidade; ++i)
        nomes << QString::fromUtf8(PQfname(resultado_.get(), i));
    return nomes;
}

bool ComandoPg::lerLinha(QVariantList& linha) {
    // linha_ is shared with avancar(): mixing the two walks one row counter, each call taking the
    // next row.
    if (!resultado_ || linha_ >= PQntuples(resultado_.get()))
        return false;
    PGresult* resultado = resultado_.get();
    const int quantidade = PQnfields(resultado);
    for (int i = 0; i < quantidade; ++i)
        linha << valorDoServidor(PQftype(resultado, i), PQgetvalue(resultado, linha_, i),
                                 PQgetisnull(resultado, linha_, i));
    ++linha_;
    return true;
}

bool ComandoPg::avancar() {
    if (!resultado_ || linha_ >= PQntuples(resultado_.get()))
        return false;
    // Only the row index is kept; nothing is converted here.
    atual_ = linha_++;
    return true;
}

bool ComandoPg::naLinhaAtual(int coluna) const {
    // False before the first avancar() (atual_ is -1), after encerrar(), and for a column outside
    // the result.
    return resultado_ && atual_ >= 0 && coluna >= 0 && coluna < PQnfields(resultado_.get());
}

QVariant ComandoPg::valor(int coluna) const {
    if (!naLinhaAtual(coluna))
        return {};
    PGresult* resultado = resultado_.get();
    return valorDoServidor(PQftype(resultado, coluna), PQgetvalue(resultado, atual_, coluna),
                           PQgetisnull(resultado, atual_, coluna));
}

double ComandoPg::numero(int coluna) const {
    // The fast decimal read applies only to non-null Double-typed columns whose text
    // decimalCurto() accepts; a null, another type or a long decimal goes through valor() and
    // TQuery::comoDouble().
    if (naLinhaAtual(coluna) && !PQgetisnull(resultado_.get(), atual_, coluna) &&
        tipoQt(PQftype(resultado_.get(), coluna)) == QMetaType::Double)
        if (const std::optional<double> curto =
                decimalCurto(PQgetvalue(resultado_.get(), atual_, coluna)))
            return *curto;
    return ComandoBD::numero(coluna);
}

bool ComandoPg::nulo(int coluna) const {
    // No current row or an unknown column reads as null, matching the empty QVariant valor()
    // returns for them.
    return !naLinhaAtual(coluna) || PQgetisnull(resultado_.get(), atual_, coluna);
}

int ComandoPg::linhasAfetadas() const {
    // PQcmdTuples gives an empty string for a command without a count, which toInt() reads as 0.
    return resultado_ ? QByteArray(PQcmdTuples(resultado_.get())).toInt() : 0;
}

void ComandoPg::encerrar() noexcept {
    // The row counters are reset with the result, so lerLinha() and avancar() see no rows until
    // the next executar().
    resultado_.reset();
    linha_ = 0;
    atual_ = -1;
}

void ComandoPg::liberar() noexcept {
    // Besides the result, the read sent ahead is dropped, so no later executar() collects an
    // answer from the closed session.
    encerrar();
    solicitada_.reset();
}

QVariant ComandoPg::valorDoServidor(unsigned tipo, const char* texto, bool nulo) {
    const QMetaType::Type tipoValor = tipoQt(tipo);
    // A NULL comes back as a null QVariant of the column's type, so a caller can still tell a
    // numeric NULL from a text one.
    if (nulo)
        return QVariant(QMetaType(tipoValor));
    switch (tipoValor) {
    case QMetaType::Bool:
        // PostgreSQL writes booleans as "t" or "f".
        return texto[0] == 't';
    case QMetaType::LongLong:
        // Only a negative int8 becomes a LongLong; any other is read unsigned, as a ULongLong.
        if (texto[0] == '-')
            return QByteArray(texto).toLongLong();
        return QByteArray(texto).toULongLong();
    case QMetaType::Int:
        return QByteArray(texto).toInt();
    case QMetaType::Double:
        return real(texto);
    case QMetaType::QDate:
        return QDate::fromString(QLatin1String(texto), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QLatin1String(texto), Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime momento = QDateTime::fromString(QLatin1String(texto), Qt::ISODate);
        // A stamp with an offset is parsed with it and moved to local time; one without is parsed
        // as local time and kept.
        return momento.timeSpec() == Qt::LocalTime ? momento : momento.toLocalTime();
    }
    case QMetaType::QByteArray:
        return bytes(texto);
    default:
        return QString::fromUtf8(texto);
    }
}
