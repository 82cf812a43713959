// The date functions of the SQLite dialect read the layer's one format by position; texts
// that only start with a day, or are no date at all, must read as they always did.

#include "db/Conexao.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "support/BancoTeste.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs the statement through a fresh TQuery on BDWinthor and returns row 0, column 0; an ErroBD
// raised by abrir propagates to the caller, which the failure test relies on.
QVariant primeiroValor(const QString& sql) {
    TQuery query(nullptr, BDWinthor);
    query.definirSQL(sql);
    query.abrir();
    return query.valor(0, 0);
}

} // namespace

TEST(DialetoDatas, TextosDeDataLidosComoNoOracle) {
    BancoTeste banco;
    // Each case pairs a statement with the text TQuery::comoTexto must give for its first value,
    // so dates, times and numbers are all compared as text.
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT TRUNC('2026-03-04')", "2026-03-04 00:00:00"},
        {"SELECT TRUNC('2026-03-04T17:45:10')", "2026-03-04 00:00:00"},
        {"SELECT TRUNC('2024-02-29 23:59:59')", "2024-02-29 00:00:00"},
        {"SELECT TO_CHAR('2026-12-31 23:59:58', 'YYYY-MM-DD HH24:MI:SS')", "2026-12-31 23:59:58"},
        {"SELECT TO_CHAR('0999-01-02 03:04:05', 'dd/mm/yyyy')", "02/01/0999"},
        {"SELECT TO_CHAR('2026-03-04', 'HH24:MI')", "00:00"},
        {"SELECT TO_CHAR(TRUNC('2026-03-04 17:45:10'), 'HH24')", "00"},
        {"SELECT TO_CHAR('2026-03-04 07:05:10', 'hh24') || TO_CHAR('2026-03-04 07:05:10', 'MI')",
         "0705"},
        {"SELECT TO_NUMBER(TO_CHAR('2026-03-04 07:05:10', 'MI')) + 1", "6"},
        {"SELECT TO_NUMBER(' 07 ') + 1", "8"},
    };
    // The statement is streamed after a failing comparison so the failing case can be identified.
    for (const auto& caso : casos)
        EXPECT_EQ(TQuery::comoTexto(primeiroValor(QString::fromUtf8(caso.sql))),
                  QString::fromUtf8(caso.esperado))
            << caso.sql;
}

TEST(DialetoDatas, TextoQueNaoEDataFalha) {
    BancoTeste banco;
    // Feb 30, month 13, text that is no date and the empty string must each raise ErroBD rather
    // than yield a value.
    for (const char* sql : {"SELECT TRUNC('2026-02-30 10:00:00')", "SELECT TRUNC('2026-13-01')",
                            "SELECT TO_CHAR('ontem', 'HH24')", "SELECT TRUNC('')"})
        EXPECT_THROW(primeiroValor(QString::fromUtf8(sql)), ErroBD) << sql;
}

TEST(DialetoDatas, DataGravadaVoltaComoDataHoraLocal) {
    BancoTeste banco("INSERT INTO PCCLIENT (CODCLI, DTBLOQ) VALUES (1, '2026-03-04 07:08:09');"
                     "INSERT INTO PCCLIENT (CODCLI, DTBLOQ) VALUES (2, '2026-02-30 07:08:09');");
    // The expected value is built without a time zone, so it is local time, matching the stored
    // text read back as-is.
    EXPECT_EQ(primeiroValor("SELECT DTBLOQ FROM PCCLIENT WHERE CODCLI = 1").toDateTime(),
              QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9)));
    // Stored text that is no real date comes back as an invalid QDateTime instead of raising an
    // error.
    EXPECT_FALSE(
        primeiroValor("SELECT DTBLOQ FROM PCCLIENT WHERE CODCLI = 2").toDateTime().isValid());
}

// More distinct dates than a column keeps at once, each repeated, an invalid one among them.
TEST(DialetoDatas, DatasRepetidasNumaColunaLidasCadaUmaComoE) {
    QString insercoes;
    std::vector<QDateTime> esperadas;
    for (int linha = 0; linha < 40; ++linha) {
        // Since 7 and 13 share no factor, every 13 consecutive rows cover days 1 to 13. Row 0
        // gives 1, row 1 gives 8 and row 2 gives 2. Day 13 falls on rows 11, 24 and 37.
        const int dia = 1 + (linha * 7) % 13;
        const bool invalida = dia == 13;
        // The day is padded to two digits, so 2 becomes "02". Rows with day 13 store Feb 30
        // instead.
        insercoes += QStringLiteral("INSERT INTO PCCLIENT (CODCLI, DTBLOQ) VALUES (%1, "
                                    "'2026-02-%2 07:08:09');")
                         .arg(linha)
                         .arg(invalida ? 30 : dia, 2, 10, QLatin1Char('0'));
        esperadas.push_back(invalida ? QDateTime()
                                     : QDateTime(QDate(2026, 2, dia), QTime(7, 8, 9)));
    }
    BancoTeste banco(insercoes);
    TQuery query(nullptr, BDWinthor);
    query.definirSQL("SELECT DTBLOQ FROM PCCLIENT ORDER BY CODCLI");
    query.abrir();
    // Asserting the count first keeps the loop below from indexing past esperadas.
    ASSERT_EQ(query.quantidadeLinhas(), int(esperadas.size()));
    for (int linha = 0; linha < query.quantidadeLinhas(); ++linha)
        EXPECT_EQ(query.valor(linha, 0).toDateTime(), esperadas[size_t(linha)]) << linha;
}

TEST(DialetoDatas, DataHoraComoTextoNoFormatoDoDialeto) {
    const QString formato = QString::fromLatin1(DialetoSqlite::formatoData);
    // The cases cover milliseconds, the years 1000, 9999 and 999, and an invalid QDateTime. For
    // each one, comoTexto must equal Qt's own rendering in the dialect format.
    for (const QDateTime& momento :
         {QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9, 500)), QDateTime(QDate(1000, 1, 1), QTime()),
          QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
          QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)), QDateTime()})
        EXPECT_EQ(TQuery::comoTexto(momento), momento.toString(formato))
            << momento.toString(formato).toStdString();
}
