/*
 * Builds and reads the typed values of bound arrays. The constructors store a kind tag with the
 * raw number, text or instant. `de` maps a single variant parameter onto one of these values, and
 * `relogio` splits a date-time's wall clock into fields using integer arithmetic only. `variante`
 * and `comoVariantes` turn the values back into variants, column by column, for drivers that have
 * no typed path.
 */
#include "db/ValorLote.h"

// An invalid date-time becomes a date-time null and leaves the instant and the offset at 0.
TValorLote::TValorLote(const QDateTime& momento)
    : tipo_(momento.isValid() ? Tipo::Momento : Tipo::MomentoNulo) {
    if (!momento.isValid())
        return;
    inteiro_ = momento.toMSecsSinceEpoch();
    // The offset is kept in seconds, as offsetFromUtc gives it; dataHora and relogio both rebuild
    // the wall clock from this pair.
    deslocamentoUtc_ = momento.offsetFromUtc();
}

QDateTime TValorLote::dataHora() const {
    if (tipo_ != Tipo::Momento)
        return {};
    return QDateTime::fromMSecsSinceEpoch(inteiro_, Qt::OffsetFromUTC, deslocamentoUtc_);
}

// Meaningful only for a Momento value: it reads inteiro_ and the offset without looking at the
// kind.
DialetoSqlite::Momento TValorLote::relogio() const {
    constexpr qint64 msPorDia = 86400000;
    const qint64 local = inteiro_ + qint64(deslocamentoUtc_) * 1000;
    // Floor division, so instants before the epoch fall on the earlier day: local = -1 gives dias
    // = -1 and segundos = 86399, which is 23:59:59 of the day before.
    const qint64 dias = local >= 0 ? local / msPorDia : (local - msPorDia + 1) / msPorDia;
    const qint64 segundos = (local - dias * msPorDia) / 1000;
    // Days since 1970-01-01 to a civil date, in eras of 400 years (H. Hinnant's algorithm).
    const qint64 z = dias + 719468;
    // Floor division again, so a negative day count lands in the era before.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 diaDaEra = z - era * 146097;
    const qint64 anoDaEra =
        (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
    const qint64 diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
    const qint64 mesDeMarco = (5 * diaDoAno + 2) / 153;
    const int dia = int(diaDoAno - (153 * mesDeMarco + 2) / 5 + 1);
    // The month count starts at March, so the leap day ends its year: 0 is March, and 10 and 11
    // are January and February, which belong to the next civil year (hence the +1 below).
    const int mes = int(mesDeMarco < 10 ? mesDeMarco + 3 : mesDeMarco - 9);
    int ano = int(anoDaEra + era * 400 + (mes <= 2 ? 1 : 0));
    // As Qt counts them: no year 0, 1 BC is -1.
    if (ano <= 0)
        --ano;
    // segundos lies in [0, 86399], so the hour is 0 to 23.
    return {ano, mes, dia, int(segundos / 3600), int(segundos / 60 % 60), int(segundos % 60)};
}

// A typed null keeps its kind: a null QString gives a null text and a null QDateTime a date-time
// null. Any type not listed, such as Bool, ULongLong or QByteArray, gives nullopt.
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
        // Every integer kind listed goes through qint64, so it binds as a whole number rather than
        // a real.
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

// Nulls come back as typed null variants of double, QString or QDateTime, so a driver still sees
// the column's type.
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

// Builds one QVariantList per column, in the order of `colunas`; each list takes its own column's
// size, and every pointer is dereferenced.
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
