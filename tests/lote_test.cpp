// A statement run once for many rows of values: the named columns take one value per row, the
// other parameters the value they hold, and a failing row stops the batch with the database's
// message and leaves the statement ready for the next run.

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "support/BancoTeste.h"

#include <array>
#include <gtest/gtest.h>

TEST(Lote, ColunasPorLinhaEParametrosFixos) {
    BancoTeste banco;
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (:CODUSUR, :NOME)");
    insere.paramTexto("NOME", "FIXO");
    insere.executarLote({"CODUSUR"}, {{1, 2, 3}}, 3);
    insere.executarLote({"CODUSUR", "NOME"}, {{4}, {QString("DIA")}}, 1);
    insere.executarLote({}, {}, 0);
    EXPECT_EQ(banco.linhas("SELECT CODUSUR, NOME FROM PCUSUARI ORDER BY 1"),
              (QStringList{"1|FIXO", "2|FIXO", "3|FIXO", "4|DIA"}));
}

// An array's values are bound as single values are: an empty text is NULL (as Oracle reads it)
// and a day is a date-time at midnight.
TEST(Lote, TextoVazioEDiaComoNumaLinhaSo) {
    BancoTeste banco;
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO KZINTEGRACAOORVAEXECUCAOLINHA (IDEXECUCAO, SEQUENCIA, MOMENTO, "
                      "TEXTO) VALUES ('X', :SEQUENCIA, :MOMENTO, :TEXTO)");
    insere.paramDouble("SEQUENCIA", 1);
    insere.paramData("MOMENTO", QDate(2026, 3, 10));
    insere.paramTexto("TEXTO", "");
    insere.executar();
    // The day held as a parameter goes to every row of the array.
    insere.executarLote({"SEQUENCIA", "TEXTO"}, {{2}, {QString("")}}, 1);
    // Rows written together, as one statement on SQLite, take the same values.
    const QDateTime meiaNoite(QDate(2026, 3, 10), QTime(0, 0));
    insere.executarLote({"SEQUENCIA", "MOMENTO", "TEXTO"},
                        {{3, 4}, {meiaNoite, meiaNoite}, {QString(""), QString("")}}, 2);
    const QStringList linhas = banco.linhas("SELECT CASE WHEN TEXTO IS NULL THEN 'nulo' END, "
                                            "MOMENTO FROM KZINTEGRACAOORVAEXECUCAOLINHA "
                                            "ORDER BY SEQUENCIA");
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].startsWith("nulo|2026-03-10")) << linhas[0].toStdString();
    for (const QString& linha : linhas)
        EXPECT_EQ(linha, linhas[0]);
}

TEST(Lote, LinhaComFalhaParaOLoteComAMensagemDoBanco) {
    BancoTeste banco(BackendTeste::gatilhoFalha("BEFORE INSERT ON PCUSUARI", "usuário recusado",
                                                "NEW.CODUSUR = 2"));
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (:CODUSUR, :NOME)");
    try {
        insere.executarLote({"CODUSUR", "NOME"},
                            {{1, 2, 3}, {QString("A"), QString("B"), QString("C")}}, 3);
        ADD_FAILURE() << "o lote deveria falhar";
    } catch (const ErroBD& erro) {
        EXPECT_TRUE(erro.mensagem().contains("usuário recusado")) << erro.mensagem().toStdString();
    }
    EXPECT_EQ(banco.linhas("SELECT CODUSUR FROM PCUSUARI"), QStringList{"1"});
    // A parameter with neither a column nor a value fails before anything runs.
    TQuery semValor(nullptr, BDWinthor);
    semValor.definirSQL("INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (:CODUSUR, :NOME)");
    EXPECT_THROW(semValor.executarLote({"CODUSUR"}, {{5}}, 1), ErroBD);
    insere.executarLote({"CODUSUR", "NOME"}, {{6}, {QString("D")}}, 1);
    EXPECT_EQ(banco.linhas("SELECT CODUSUR FROM PCUSUARI ORDER BY 1"), (QStringList{"1", "6"}));
}

// SQLite inserts the rows of an INSERT with one statement: the rows keep the batch's order, and a
// refused row still leaves the rows before it.
TEST(Lote, MuitasLinhasEmOrdemAteALinhaRecusada) {
    BancoTeste banco(BackendTeste::gatilhoFalha("BEFORE INSERT ON PCUSUARI", "usuário recusado",
                                                "NEW.CODUSUR = 1003"));
    TQuery insere(nullptr, BDWinthor);
    // A placeholder in quotes and parentheses in the values are no part of the row.
    insere.definirSQL("INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (:CODUSUR, COALESCE(:NOME, "
                      "'VALUES (?)'))");
    QStringList esperadas;
    for (const int base : {0, 1000}) {
        TColunaLote codigos, nomes;
        for (int i = 70; i >= 1; --i) {
            codigos.emplace_back(base + i);
            nomes.emplace_back(QStringLiteral("(%1)").arg(base + i));
        }
        try {
            insere.executarLote({"CODUSUR", "NOME"}, {codigos, nomes}, 70);
            EXPECT_EQ(base, 0);
        } catch (const ErroBD& erro) {
            EXPECT_EQ(base, 1000);
            EXPECT_TRUE(erro.mensagem().contains("usuário recusado"))
                << erro.mensagem().toStdString();
        }
        for (int i = 70; i >= (base ? 4 : 1); --i)
            esperadas << QStringLiteral("%1|(%1)").arg(base + i);
    }
    // The order rows went in shows in SQLite's row numbers; a server only keeps the rows.
    const QString ordem = BackendTeste::postgres()
                              ? "CASE WHEN CODUSUR < 1000 THEN 0 ELSE 1 END, CODUSUR DESC"
                              : "ROWID";
    EXPECT_EQ(banco.linhas("SELECT CODUSUR, NOME FROM PCUSUARI ORDER BY " + ordem), esperadas);
}

// Numbers reach the database as they are, fractions and NULL included, one row at a time or in
// an array mixing whole numbers and fractions; and a whole number compared with a numeric key is
// found through the key's index (through ODBC a number sent as a float8 never was).
TEST(Lote, NumerosChegamExatosEAChaveUsaOIndice) {
    BancoTeste banco("INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (3, 'TRES');");
    TQuery insere(nullptr, BDWinthor);
    insere.definirSQL("INSERT INTO PCEST (CODFILIAL, CODPROD, QTESTGER) VALUES ('1', :CODPROD, "
                      ":QTESTGER)");
    insere.executarLote({"CODPROD", "QTESTGER"},
                        {{1, 2, 3, 4}, {5, 2.5, TValorLote::numeroNulo(), -0.125}}, 4);
    insere.paramDouble("CODPROD", 5);
    insere.paramDouble("QTESTGER", 12345678901234.5);
    insere.executar();
    insere.paramDouble("CODPROD", 6);
    insere.paramValor("QTESTGER", QVariant(QMetaType::fromType<double>()));
    insere.executar();
    EXPECT_EQ(
        banco.linhas("SELECT CODPROD, QTESTGER * 1000 FROM PCEST ORDER BY CODPROD"),
        (QStringList{"1|5000", "2|2500", "3|NULL", "4|-125", "5|12345678901234500", "6|NULL"}));
    SO_NO_POSTGRES("o SQLite sempre procura pelo índice que tem");
    // Even a one-page table is read through its key once a scan is ruled out.
    TQuery plano(nullptr, BDWinthor);
    plano.definirSQL("SELECT set_config('enable_seqscan', 'off', false)");
    plano.abrir();
    plano.definirSQL("EXPLAIN SELECT NOME FROM PCUSUARI WHERE CODUSUR = :CODUSUR");
    plano.paramDouble("CODUSUR", 3);
    plano.abrir();
    QStringList linhas;
    for (; !plano.fim(); plano.proximo())
        linhas << TQuery::comoTexto(plano.valor(plano.linhaAtual(), 0));
    EXPECT_TRUE(linhas.join('\n').contains("Index Cond")) << linhas.join('\n').toStdString();
}

// A date-time of an array is written from its own fields, without a date-time object: the same
// wall clock as Qt's calendar, leap days, instants before 1970 and far-off years included.
TEST(Lote, RelogioDoValorComoODoCalendario) {
    const QDateTime casos[] = {
        QDateTime(QDate(2026, 3, 10), QTime(14, 5, 9), Qt::OffsetFromUTC, -3 * 3600),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::OffsetFromUTC, -3 * 3600),
        QDateTime(QDate(2000, 3, 1), QTime(0, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, 14 * 3600),
        QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10), Qt::UTC),
        QDateTime(QDate(-1, 12, 31), QTime(1, 2, 3), Qt::UTC),
    };
    for (const QDateTime& momento : casos) {
        SCOPED_TRACE(momento.toString(Qt::ISODate).toStdString());
        const DialetoSqlite::Momento relogio = TValorLote(momento).relogio();
        const QDate dia = momento.date();
        const QTime hora = momento.time();
        EXPECT_EQ((std::array{relogio.ano, relogio.mes, relogio.dia, relogio.hora, relogio.minuto,
                              relogio.segundo}),
                  (std::array{dia.year(), dia.month(), dia.day(), hora.hour(), hora.minute(),
                              hora.second()}));
    }
}
