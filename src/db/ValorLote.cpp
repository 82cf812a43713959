#include "db/ValorLote.h"

TValorLote::TValorLote(const QDateTime& momento)
    : tipo_(momento.isValid() ? Tipo::Momento : Tipo::MomentoNulo) {
    if (!momento.isValid())
        return;
    inteiro_ = momento.toMSecsSinceEpoch();
    deslocamentoUtc_ = momento.offsetFromUtc();
}

QDateTime TValorLote::dataHora() const {
    if (tipo_ != Tipo::Momento)
        return {};
    return QDateTime::fromMSecsSinceEpoch(inteiro_, Qt::OffsetFromUTC, deslocamentoUtc_);
}

std::optional<TValorLote> TValorLote::de(const QVariant& valor) {
    if (!valor.isValid())
        return TValorLote(QString());
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return valor.isNull() ? numeroNulo() : TValorLote(valor.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return valor.isNull() ? numeroNulo() : deInteiro(valor.toLongLong());
    case QMetaType::QString:
        return TValorLote(valor.toString());
    case QMetaType::QDateTime:
        return TValorLote(valor.toDateTime());
    case QMetaType::QDate:
        return TValorLote(QDateTime(valor.toDate(), QTime(0, 0)));
    default:
        return std::nullopt;
    }
}

QVariant TValorLote::variante() const {
    switch (tipo_) {
    case Tipo::Numero:
        return numero_;
    case Tipo::Inteiro:
        return inteiro_;
    case Tipo::NumeroNulo:
        return QVariant(QMetaType::fromType<double>());
    case Tipo::Texto:
        return texto_;
    case Tipo::TextoNulo:
        return QVariant(QMetaType::fromType<QString>());
    case Tipo::Momento:
        return dataHora();
    case Tipo::MomentoNulo:
        return QVariant(QMetaType::fromType<QDateTime>());
    }
    return {};
}

std::vector<QVariantList> comoVariantes(const TColunasLote& colunas) {
    std::vector<QVariantList> variantes;
    variantes.reserve(colunas.size());
    for (const TColunaLote* coluna : colunas) {
        QVariantList valores;
        valores.reserve(qsizetype(coluna->size()));
        for (const TValorLote& valor : *coluna)
            valores.append(valor.variante());
        variantes.push_back(std::move(valores));
    }
    return variantes;
}
