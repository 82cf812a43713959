#include "db/ComandoPg.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <libpq-fe.h>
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

// Read in the C locale whatever the program's (strtod would take a Brazilian decimal comma).
QVariant real(const char* texto) {
    bool ok = false;
    const double valor = QByteArray(texto).toDouble(&ok);
    if (ok)
        return valor;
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
    unsigned char* dados = PQunescapeBytea(reinterpret_cast<const unsigned char*>(texto), &tamanho);
    QByteArray resultado(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    PQfreemem(dados);
    return resultado;
}

// A value as the text the server reads for an untyped parameter: what Qt's driver wrote as a
// literal (a double in its shortest round-trip digits, a date as the program's wall-clock text).
QByteArray textoParaServidor(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Bool:
        return valor.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float: {
        const double numero = valor.toDouble();
        if (std::isnan(numero))
            return "NaN";
        if (std::isinf(numero))
            return numero < 0 ? "-Infinity" : "Infinity";
        // Positional, never with an exponent: Qt's driver wrote the number as a literal, which
        // the server read as a numeric, and a parameter typed text got that numeric's digits.
        return QByteArray::number(numero, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray:
        return "\\x" + valor.toByteArray().toHex();
    default:
        return valor.toString().toUtf8();
    }
}

} // namespace

ComandoPg::ComandoPg(TConexao& conexao, const QString& sql)
    : ComandoBD(conexao), sql_(conexao.textoParaBanco(sql).toUtf8()) {
    // '?' becomes libpq's $n; the layer has already left only placeholders outside quotes.
    QByteArray numerado;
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
    valores_.textos.resize(size_t(posicao));
    valores_.nulos.resize(size_t(posicao), true);
}

PipelinePg& ComandoPg::pipeline() const {
    PipelinePg* pipeline = conexao() ? conexao()->pipelinePg() : nullptr;
    if (!pipeline)
        throw ErroBD(QStringLiteral("Conexão com o banco de dados não está aberta"),
                     TAlcanceErro::Transacao);
    return *pipeline;
}

void ComandoPg::vincular(int posicao, const QVariant& valor) {
    if (posicao < 0 || size_t(posicao) >= valores_.textos.size())
        throw ErroBD(QStringLiteral("Número de valores diferente do número de parâmetros do "
                                    "comando (%1)")
                         .arg(valores_.textos.size()));
    const QVariant paraBanco = TConexao::valorParaBanco(valor);
    const bool nulo = valorNulo(paraBanco);
    valores_.nulos[size_t(posicao)] = nulo;
    valores_.textos[size_t(posicao)] = nulo ? QByteArray() : textoParaServidor(paraBanco);
}

void ComandoPg::enviarComResposta(std::shared_ptr<RespostaPg> resposta) {
    PipelinePg& fila = pipeline();
    const QByteArray nome = fila.preparado(sql_, conexao()->etiqueta());
    fila.enviar(nome, valores_, conexao()->etiqueta(), std::move(resposta));
}

void ComandoPg::executar() {
    encerrar();
    std::shared_ptr<RespostaPg> resposta = std::exchange(solicitada_, {});
    // A read sent ahead and skipped after an error of its segment is sent again.
    if (!resposta || valoresSolicitados_ != valores_ ||
        resposta->estado == RespostaPg::Estado::Descartada) {
        resposta = std::make_shared<RespostaPg>();
        enviarComResposta(resposta);
    }
    pipeline().sincronizar();
    if (resposta->estado != RespostaPg::Estado::Chegou)
        throw ErroBD(QStringLiteral("O servidor não respondeu ao comando"));
    resultado_ = resposta->resultado;
}

void ComandoPg::enviar() {
    if (!pipeline().emTransacao())
        return executar();
    enviarComResposta({});
}

void ComandoPg::solicitar() {
    if (!pipeline().emTransacao())
        return;
    solicitada_ = std::make_shared<RespostaPg>();
    valoresSolicitados_ = valores_;
    enviarComResposta(solicitada_);
}

void ComandoPg::enviarLinhas(const std::vector<QVariantList>& colunas) {
    const qsizetype linhas = colunas.empty() ? 0 : colunas.front().size();
    for (qsizetype linha = 0; linha < linhas; ++linha) {
        for (size_t posicao = 0; posicao < colunas.size(); ++posicao)
            vincular(int(posicao), colunas[posicao][linha]);
        enviarComResposta({});
    }
}

void ComandoPg::executarLote(const std::vector<QVariantList>& colunas) {
    encerrar();
    enviarLinhas(colunas);
    pipeline().sincronizar();
}

void ComandoPg::enviarLote(const std::vector<QVariantList>& colunas) {
    if (!pipeline().emTransacao())
        return executarLote(colunas);
    enviarLinhas(colunas);
}

QStringList ComandoPg::colunas() const {
    QStringList nomes;
    const int quantidade = resultado_ ? PQnfields(resultado_.get()) : 0;
    for (int i = 0; i < quantidade; ++i)
        nomes << QString::fromUtf8(PQfname(resultado_.get(), i));
    return nomes;
}

bool ComandoPg::lerLinha(QVariantList& linha) {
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

int ComandoPg::linhasAfetadas() const {
    return resultado_ ? QByteArray(PQcmdTuples(resultado_.get())).toInt() : 0;
}

void ComandoPg::encerrar() noexcept {
    resultado_.reset();
    linha_ = 0;
}

void ComandoPg::liberar() noexcept {
    encerrar();
    solicitada_.reset();
}

QVariant ComandoPg::valorDoServidor(unsigned tipo, const char* texto, bool nulo) {
    const QMetaType::Type tipoValor = tipoQt(tipo);
    if (nulo)
        return QVariant(QMetaType(tipoValor));
    switch (tipoValor) {
    case QMetaType::Bool:
        return texto[0] == 't';
    case QMetaType::LongLong:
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
        return momento.timeSpec() == Qt::LocalTime ? momento : momento.toLocalTime();
    }
    case QMetaType::QByteArray:
        return bytes(texto);
    default:
        return QString::fromUtf8(texto);
    }
}
