#include "db/ComandoSqlite.h"

#include "db/Conexao.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"
#include "db/Query.h"

#include <QDateTime>
#include <cstdio>
#include <sqlite3.h>

namespace {

bool pareceDataSqlite(const QString& texto) {
    return texto.size() == 19 && texto[4] == QLatin1Char('-') && texto[7] == QLatin1Char('-') &&
           texto[10] == QLatin1Char(' ') && texto[13] == QLatin1Char(':');
}

bool inteiro(int tipo) {
    switch (tipo) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

int vincularTexto(sqlite3_stmt* comando, int posicao, const QByteArray& utf8) {
    return sqlite3_bind_text(comando, posicao, utf8.constData(), int(utf8.size()),
                             SQLITE_TRANSIENT);
}

// The dialect's date format ("yyyy-MM-dd HH:mm:ss") written by position.
int vincularData(sqlite3_stmt* comando, int posicao, const QDateTime& momento) {
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    char texto[32];
    const int tamanho =
        std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", dia.year(), dia.month(),
                      dia.day(), hora.hour(), hora.minute(), hora.second());
    return sqlite3_bind_text(comando, posicao, texto, tamanho, SQLITE_TRANSIENT);
}

} // namespace

ComandoSqlite::ComandoSqlite(TConexao& conexao, const QString& sql)
    : ComandoBD(conexao), banco_(conexao.handleSqlite()) {
    if (!banco_)
        falhar(QStringLiteral("Conexão com o banco de dados não está aberta"));
    const QByteArray texto = conexao.textoParaBanco(sql).toUtf8();
    const char* resto = nullptr;
    const int resultado = sqlite3_prepare_v3(banco_, texto.constData(), int(texto.size()),
                                             SQLITE_PREPARE_PERSISTENT, &comando_, &resto);
    conferir(resultado);
    if (!comando_)
        falhar(QStringLiteral("Comando SQL vazio"));
    if (!QByteArray(resto).trimmed().isEmpty()) {
        sqlite3_finalize(comando_);
        comando_ = nullptr;
        falhar(QStringLiteral("Não é possível executar mais de um comando SQL de uma vez"));
    }
}

ComandoSqlite::~ComandoSqlite() {
    sqlite3_finalize(comando_);
}

void ComandoSqlite::liberar() noexcept {
    sqlite3_finalize(comando_);
    comando_ = nullptr;
}

void ComandoSqlite::falhar() const {
    throw erroDoSqlite(banco_, conexao() && conexao()->emTransacao());
}

void ComandoSqlite::falhar(const QString& mensagem) const {
    throw ErroBD(mensagem);
}

void ComandoSqlite::conferir(int resultado) const {
    if (resultado != SQLITE_OK)
        falhar();
}

void ComandoSqlite::vincular(int posicao, const QVariant& valor) {
    conferir(vincularValor(posicao + 1, valor));
    ++vinculados_;
}

int ComandoSqlite::vincularValor(int posicao, const QVariant& valor) {
    if (ComandoBD::valorNulo(valor))
        return sqlite3_bind_null(comando_, posicao);
    const int tipo = valor.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return sqlite3_bind_double(comando_, posicao,
                                   tipo == QMetaType::Double
                                       ? *static_cast<const double*>(valor.constData())
                                       : valor.toDouble());
    if (inteiro(tipo))
        return sqlite3_bind_int64(comando_, posicao, valor.toLongLong());
    if (tipo == QMetaType::QDateTime)
        return vincularData(comando_, posicao, valor.toDateTime());
    if (tipo == QMetaType::QByteArray) {
        const QByteArray dados = valor.toByteArray();
        return sqlite3_bind_blob(comando_, posicao, dados.constData(), int(dados.size()),
                                 SQLITE_TRANSIENT);
    }
    if (tipo == QMetaType::QString)
        return vincularTexto(comando_, posicao,
                             static_cast<const QString*>(valor.constData())->toUtf8());
    return vincularTexto(comando_, posicao, valor.toString().toUtf8());
}

void ComandoSqlite::executar() {
    if (vinculados_ != sqlite3_bind_parameter_count(comando_))
        falhar(QStringLiteral("Número de valores (%1) diferente do número de parâmetros do "
                              "comando (%2)")
                   .arg(vinculados_)
                   .arg(sqlite3_bind_parameter_count(comando_)));
    passo_ = sqlite3_step(comando_);
    if (passo_ != SQLITE_ROW && passo_ != SQLITE_DONE)
        falhar();
}

QStringList ComandoSqlite::colunas() const {
    QStringList nomes;
    const int quantidade = sqlite3_column_count(comando_);
    nomes.reserve(quantidade);
    // As Qt's driver names them: quotes around a name are no part of it.
    for (int i = 0; i < quantidade; ++i)
        nomes << QString::fromUtf8(sqlite3_column_name(comando_, i)).remove(QLatin1Char('"'));
    return nomes;
}

QVariant ComandoSqlite::valorColuna(int coluna) const {
    switch (sqlite3_column_type(comando_, coluna)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(comando_, coluna)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(comando_, coluna));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* dados = static_cast<const char*>(sqlite3_column_blob(comando_, coluna));
        return QByteArray(dados, sqlite3_column_bytes(comando_, coluna));
    }
    default: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(comando_, coluna));
        const QString texto = QString::fromUtf8(utf8, sqlite3_column_bytes(comando_, coluna));
        if (pareceDataSqlite(texto))
            return DialetoSqlite::lerDataHora(texto);
        return texto;
    }
    }
}

bool ComandoSqlite::lerLinha(QVariantList& linha) {
    if (passo_ != SQLITE_ROW)
        return false;
    const int quantidade = sqlite3_data_count(comando_);
    for (int i = 0; i < quantidade; ++i)
        linha << valorColuna(i);
    passo_ = sqlite3_step(comando_);
    if (passo_ != SQLITE_ROW && passo_ != SQLITE_DONE)
        falhar();
    return true;
}

bool ComandoSqlite::avancar() {
    if (naLinha_) {
        passo_ = sqlite3_step(comando_);
        if (passo_ != SQLITE_ROW && passo_ != SQLITE_DONE)
            falhar();
    }
    naLinha_ = passo_ == SQLITE_ROW;
    return naLinha_;
}

QVariant ComandoSqlite::valor(int coluna) const {
    return valorColuna(coluna);
}

double ComandoSqlite::numero(int coluna) const {
    switch (sqlite3_column_type(comando_, coluna)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(comando_, coluna));
    case SQLITE_FLOAT:
        return sqlite3_column_double(comando_, coluna);
    case SQLITE_NULL:
        return 0;
    default:
        return TQuery::comoDouble(valorColuna(coluna));
    }
}

bool ComandoSqlite::nulo(int coluna) const {
    return sqlite3_column_type(comando_, coluna) == SQLITE_NULL;
}

int ComandoSqlite::linhasAfetadas() const {
    return sqlite3_changes(banco_);
}

void ComandoSqlite::encerrar() noexcept {
    sqlite3_reset(comando_);
    sqlite3_clear_bindings(comando_);
    vinculados_ = 0;
    passo_ = 0;
    naLinha_ = false;
}
