#pragma once

#include "db/DialetoSqlite.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// A value of a bound array (TQuery::enviarLote), typed: a release binds several hundred thousand
// of them, and a variant each, built, grown into lists, copied and inspected, cost the program
// more than the database spends writing the rows. A number, a text or a date-time, or a null of
// one of them; an empty text is null, as Oracle reads it (TQuery::paramTexto).
class TValorLote {
public:
    TValorLote(double numero) : numero_(numero), tipo_(Tipo::Numero) {}
    TValorLote(const QString& texto)
        : texto_(texto), tipo_(texto.isEmpty() ? Tipo::TextoNulo : Tipo::Texto) {}
    TValorLote(const QDateTime& momento);
    // A whole number, bound as one (a real in a text column would read "5.0").
    static TValorLote deInteiro(qint64 numero) {
        TValorLote valor{double(numero)};
        valor.tipo_ = Tipo::Inteiro;
        valor.inteiro_ = numero;
        return valor;
    }
    static TValorLote numeroNulo() {
        TValorLote nulo(0.0);
        nulo.tipo_ = Tipo::NumeroNulo;
        return nulo;
    }
    // A value held as a single parameter, when it is one of these kinds (a null of no kind as a
    // null text).
    static std::optional<TValorLote> de(const QVariant& valor);

    bool nulo() const {
        return tipo_ == Tipo::NumeroNulo || tipo_ == Tipo::TextoNulo || tipo_ == Tipo::MomentoNulo;
    }
    bool numerico() const { return tipo_ == Tipo::Numero; }
    bool inteiro() const { return tipo_ == Tipo::Inteiro; }
    qint64 numeroInteiro() const { return inteiro_; }
    bool momento() const { return tipo_ == Tipo::Momento; }
    double numero() const { return numero_; }
    const QString& texto() const { return texto_; }
    // The date-time, its wall clock as it was given.
    QDateTime dataHora() const;
    // That wall clock's fields, read without a date-time object (proleptic Gregorian calendar).
    DialetoSqlite::Momento relogio() const;
    // As the single parameter of the same value is held, for the drivers that bind variants.
    QVariant variante() const;

private:
    enum class Tipo : quint8 {
        Numero,
        Inteiro,
        NumeroNulo,
        Texto,
        TextoNulo,
        Momento,
        MomentoNulo
    };
    QString texto_;
    double numero_ = 0;
    // A whole number, or a date-time's instant (milliseconds since the epoch) with its offset
    // from UTC: no date-time object in every value.
    qint64 inteiro_ = 0;
    int deslocamentoUtc_ = 0;
    Tipo tipo_;
};

using TColunaLote = std::vector<TValorLote>;
// The columns of an array by position, where their owner keeps them.
using TColunasLote = std::vector<const TColunaLote*>;

// A value of an array's column by row, and an array's number of rows, whichever kind of list
// holds its columns (variants, or typed values where their owner keeps them).
inline const QVariant& naLinha(const QVariantList& coluna, qsizetype linha) {
    return coluna[linha];
}
inline const TValorLote& naLinha(const TColunaLote* coluna, qsizetype linha) {
    return (*coluna)[size_t(linha)];
}
inline qsizetype quantidadeLinhas(const std::vector<QVariantList>& colunas) {
    return colunas.empty() ? 0 : colunas.front().size();
}
inline qsizetype quantidadeLinhas(const TColunasLote& colunas) {
    return colunas.empty() ? 0 : qsizetype(colunas.front()->size());
}

// The columns as variants, for a driver without a typed path of its own.
std::vector<QVariantList> comoVariantes(const TColunasLote& colunas);
