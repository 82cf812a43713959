/*
 * Runs one statement through a Qt SQL query, prepared once at construction in forward-only mode.
 * Values pass through valorParaDriver on binding. executar records the column count that lerLinha
 * then reads per row. Every failure throws, through falhar: the connection's error when one is
 * set, the driver's otherwise.
 */
#include "db/ComandoQt.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace {

// A non-null double holding an exact whole number, as ComandoBD::inteiroExato judges it.
bool numeroInteiro(const QVariant& valor) {
    return valor.typeId() == QMetaType::Double && !valor.isNull() &&
           ComandoBD::inteiroExato(valor.toDouble());
}

} // namespace

QVariant ComandoQt::valorParaDriver(const QVariant& valor) {
    // 42.0 is bound as qlonglong 42; 42.5 and non-doubles go through the connection's own
    // conversion.
    if (numeroInteiro(valor))
        return QVariant(qlonglong(valor.toDouble()));
    return TConexao::valorParaBanco(valor);
}

bool ComandoQt::soInteiros(const QVariantList& valores) {
    return std::none_of(valores.begin(), valores.end(), [](const QVariant& valor) {
        // {1.0, 2.5} gives false for 2.5; texts, nulls and other types never count against it.
        return valor.typeId() == QMetaType::Double && !valor.isNull() && !numeroInteiro(valor);
    });
}

ComandoQt::ComandoQt(TConexao& conexao, const QString& sql)
    : ComandoBD(conexao), sql_(conexao.textoParaBanco(sql)) {
    query_ = QSqlQuery(conexao.banco());
    query_.setForwardOnly(true);
    if (!query_.prepare(sql_))
        falhar();
}

void ComandoQt::falhar() const {
    falhar(query_);
}

void ComandoQt::falhar(const QSqlQuery& query) const {
    if (!conexao())
        throw erroDoDriver(query.lastError());
    throw conexao()->erroDoComando(query);
}

void ComandoQt::vincular(int posicao, const QVariant& valor) {
    query_.bindValue(posicao, valorParaDriver(valor));
}

void ComandoQt::executar() {
    if (!query_.exec())
        falhar();
    // Counted once per run so each lerLinha call need not ask the record again.
    quantidadeColunas_ = query_.record().count();
}

QStringList ComandoQt::colunas() const {
    const QSqlRecord registro = query_.record();
    QStringList nomes;
    for (int i = 0; i < registro.count(); ++i)
        nomes << registro.fieldName(i);
    return nomes;
}

bool ComandoQt::lerLinha(QVariantList& linha) {
    if (!query_.next()) {
        // next() is false both at the end and on a failure; only a failure leaves a valid
        // lastError.
        if (query_.lastError().isValid())
            falhar();
        return false;
    }
    // Values are appended after whatever `linha` already holds.
    for (int i = 0; i < quantidadeColunas_; ++i)
        linha << query_.value(i);
    return true;
}

int ComandoQt::linhasAfetadas() const {
    return query_.numRowsAffected();
}

void ComandoQt::encerrar() noexcept {
    query_.finish();
}

void ComandoQt::liberar() noexcept {
    // Before the driver goes: a query left on a removed connection would point at nothing.
    query_ = QSqlQuery();
    // Emptied with linhasBloco_ set to 0, so the kept block and its row count stay in step.
    bloco_ = QSqlQuery();
    linhasBloco_ = 0;
}
