// The statement texts of the data module, in Oracle's dialect; the connection rewrites them for
// the database it reaches.

#include "engine/uDmdBDSql.h"

namespace TextosSql {

// One row per pending approval time of an order (equal approval rows of one order counted
// together), its items lacking stock counted by one lookup of the order's items and their stock;
// the filters restrict the approvals before anything else is read.
const QStringList sqlPesquisaInicio = {
    "SELECT",
    "PCPEDC.CODFILIAL",
    ", PCPEDC.NUMPED",
    ", PCPEDC.VLTOTAL",
    ", PCPEDC.CODCLI",
    ", PCCLIENT.CLIENTE",
    ", PCPEDC.CODUSUR",
    ", PCUSUARI.NOME",
    ", LIBERA.VEZES * (SELECT COUNT(*) FROM PCPEDI",
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL AND PCEST.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDI.NUMPED = PCPEDC.NUMPED",
    "AND PCPEDI.QT > ROUND(PCEST.QTESTGER - COALESCE(PCEST.QTRESERV,0) - "
    "COALESCE(PCEST.QTBLOQUEADA,0) - "
    "COALESCE(PCEST.QTPENDENTE,0), 6)) AS SEM_ESTOQUE",
    ", PCPEDC.DATA",
    ", LIBERA.DTLIBERAORVA",
    ", COALESCE(PCPEDC.NUMCAR, 0) AS NUMCAR",
    ", COALESCE(PCPEDC.CODEMITENTE, 0) AS CODEMITENTE",
    "FROM (SELECT APROVACAO.NUMPED, APROVACAO.DTLIBERAORVA, COUNT(*) AS VEZES",
    "FROM KZINTEGRACAOORVALIBERAPEDIDO APROVACAO",
    "WHERE TRUNC(APROVACAO.DTLIBERAORVA) BETWEEN :DTINICIAL AND :DTFINAL",
    "AND APROVACAO.DTLIBERAWINTHOR IS NULL",
};

const QStringList sqlPesquisaFim = {
    "GROUP BY APROVACAO.NUMPED, APROVACAO.DTLIBERAORVA) LIBERA",
    "JOIN PCPEDC ON PCPEDC.NUMPED = LIBERA.NUMPED",
    "AND PCPEDC.POSICAO = 'B'",
    "LEFT JOIN PCCLIENT ON PCCLIENT.CODCLI = PCPEDC.CODCLI",
    "LEFT JOIN PCUSUARI ON PCUSUARI.CODUSUR = PCPEDC.CODUSUR",
    "WHERE 1 = 1",
};

// Approval time, order date, and the order number for ties, so the same data lists and
// releases in one order on every machine.
const QStringList sqlPesquisaOrdem = {
    "ORDER BY",
    "LIBERA.DTLIBERAORVA",
    ", PCPEDC.DATA",
    ", PCPEDC.NUMPED",
};

// Each item row carries the database's own identity of it, by which the cut finds the row again.
// The statements the release runs for every order use COALESCE, which every database has built in,
// where the others use NVL.
const QString identidadeItem = QStringLiteral("%IDENTIDADE%");

const QStringList sqlItensPedido = {
    "SELECT",
    "PCPEDI.CODPROD",
    ", PCPEDI.QT",
    ", PCPEDI.PVENDA",
    ", COALESCE(PCPEDI.PTABELA, 0) AS PTABELA",
    ", COALESCE(PCPEDI.VLCUSTOREP, 0) AS VLCUSTOREP",
    ", COALESCE(PCPEDI.VLCUSTOCONT, 0) AS VLCUSTOCONT",
    ", COALESCE(PCPEDI.VLCUSTOREAL, 0) AS VLCUSTOREAL",
    ", COALESCE(PCPEDI.VLCUSTOFIN, 0) AS VLCUSTOFIN",
    ", COALESCE(PCEST.QTESTGER, 0) AS QTESTGER",
    ", COALESCE(PCEST.QTRESERV, 0) AS QTRESERV",
    ", COALESCE(PCEST.QTBLOQUEADA, 0) AS QTBLOQUEADA",
    ", COALESCE(PCEST.QTPENDENTE, 0) AS QTPENDENTE",
    ", COALESCE(PCEST.QTINDENIZ, 0) AS QTINDENIZ",
    ", (PCEST.QTESTGER - COALESCE(PCEST.QTRESERV,0) - COALESCE(PCEST.QTBLOQUEADA,0)) ESTDISP",
    ", COALESCE(PCPEDI.NUMSEQ, 1) AS NUMSEQ",
    ", %IDENTIDADE% AS IDLINHA",
    "FROM PCPEDC",
    "JOIN PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED",
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL",
    "AND PCEST.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDC.NUMPED = :NUMPED",
};

// Read inside the run's transaction: the order is still blocked and has a pending approval. It
// also counts the item rows the header step would leave (rows at zero are deleted), so the run
// knows without another read whether cutting the rest cancels the order.
const QStringList sqlConferePedidoPendente = {
    "SELECT PCPEDC.NUMPED",
    ", (SELECT COUNT(RESTANTE.CODPROD) FROM PCPEDI RESTANTE",
    "WHERE RESTANTE.NUMPED = PCPEDC.NUMPED",
    "AND (RESTANTE.QT <> 0 OR RESTANTE.QT IS NULL)) AS ITENSRESTANTES",
    "FROM PCPEDC",
    "WHERE PCPEDC.NUMPED = :NUMPED",
    "AND PCPEDC.POSICAO = 'B'",
    "AND EXISTS (SELECT 1 FROM KZINTEGRACAOORVALIBERAPEDIDO LIBERA",
    "WHERE LIBERA.NUMPED = PCPEDC.NUMPED",
    "AND LIBERA.DTLIBERAWINTHOR IS NULL)",
};

namespace {

// The nine header totals of the log, read by the statements themselves from the order's header,
// in one lookup, at the values' precision: no read of the totals goes through the program. The
// aggregate gives one row even without a header, whose values read as 0.
const char* const totaisLog[] = {"VLTOTAL",    "VLTABELA",    "VLATEND",
                                 "VLCUSTOREP", "VLCUSTOCONT", "VLCUSTOREAL",
                                 "VLCUSTOFIN", "NUMITENS",    "TOTPESO"};

// The log's columns for the totals, with `sufixo` ("ANTES", "DEPOIS"), and the header's values.
QString colunasTotais(const char* sufixo) {
    QStringList colunas;
    for (const char* total : totaisLog)
        colunas << QLatin1String(total) + QLatin1String(sufixo);
    return colunas.join(QStringLiteral(", "));
}

QString valoresTotais() {
    QStringList valores;
    for (const char* total : totaisLog)
        valores << QStringLiteral("COALESCE(ROUND(MAX(%1), 3), 0)").arg(QLatin1String(total));
    return valores.join(QStringLiteral(", "));
}

} // namespace

const std::vector<TColunasTabela>& colunasDaLiberacao() {
    static const std::vector<TColunasTabela> colunas = [] {
        QStringList totais;
        for (const char* sufixo : {"ANTES", "DEPOIS"})
            totais << colunasTotais(sufixo).split(QStringLiteral(", "));
        return std::vector<TColunasTabela>{
            {"PCPEDC",
             {"NUMPED",       "CODFILIAL",     "VLTOTAL",     "CODCLI",       "CODUSUR",
              "DATA",         "NUMCAR",        "CODEMITENTE", "POSICAO",      "VLATEND",
              "VLTABELA",     "DTLIBERA",      "VLCUSTOREP",  "VLCUSTOCONT",  "VLCUSTOREAL",
              "VLCUSTOFIN",   "NUMITENS",      "TOTPESO",     "TOTVOLUME",    "HORALIBERA",
              "MINUTOLIBERA", "CODFUNCLIBERA", "DTCANCEL",    "CODFUNCCANCEL"}},
            {"PCPEDI",
             {"NUMPED", "CODPROD", "QT", "PVENDA", "PTABELA", "VLCUSTOREP", "VLCUSTOCONT",
              "VLCUSTOREAL", "VLCUSTOFIN", "NUMSEQ", "POSICAO"}},
            {"PCEST",
             {"CODFILIAL", "CODPROD", "QTESTGER", "QTRESERV", "QTBLOQUEADA", "QTPENDENTE",
              "QTINDENIZ"}},
            {"PCPRODUT", {"CODPROD", "DESCRICAO", "PESOBRUTO", "VOLUME"}},
            {"PCCLIENT", {"CODCLI", "CLIENTE"}},
            {"PCUSUARI", {"CODUSUR", "NOME"}},
            {"PCCORTEI",
             {"CODPROD", "QTSEPARADA", "QTCORTADA", "DATA", "NUMCAR", "CODFUNC", "NUMPED", "PVENDA",
              "CODFILIAL", "QTORIG", "QTFALTA", "MOTIVO", "HORA", "MINUTO", "CODCLI", "CODUSUR",
              "CODROTINA", "CODEMITENTEPED", "NUMSEQ"}},
            {"KZINTEGRACAOORVALIBERAPEDIDO", {"NUMPED", "DTLIBERAORVA", "DTLIBERAWINTHOR"}},
            {"KZINTEGRACAOORVALOGC", QStringList{"NUMPED", "DATA", "CODUSUARIO", "CORTE"} + totais},
            {"KZINTEGRACAOORVALOGI",
             {"NUMPED", "CODPROD", "QTPEDANTES", "QTPEDDEPOIS", "PVENDAPED", "PTABELAPED",
              "VLCUSTOREPPED", "VLCUSTOCONTPED", "VLCUSTOREALPED", "VLCUSTOFINPED", "QTESTGER",
              "QTRESERV", "QTBLOQUEADA", "QTPENDENTE", "QTINDENIZ", "QTDISPONIVEL"}},
        };
    }();
    return colunas;
}

QStringList textoRegistraLogPedido() {
    return {"INSERT INTO KZINTEGRACAOORVALOGC (NUMPED, DATA, CODUSUARIO, " +
                colunasTotais("ANTES") + ")",
            "SELECT :NUMPED, SYSDATE, :CODUSUARIO, " + valoresTotais(),
            "FROM PCPEDC WHERE NUMPED = :NUMPED"};
}

// Only the row this run inserted: rows of earlier releases of the order were committed with
// their CORTE already set, since insert and update share one transaction.
QStringList textoAtualizaLogPedido() {
    return {"UPDATE KZINTEGRACAOORVALOGC SET", "CORTE = :CORTE",
            ", (" + colunasTotais("DEPOIS") + ") = (SELECT " + valoresTotais() +
                " FROM PCPEDC WHERE NUMPED = :NUMPED)",
            "WHERE NUMPED = :NUMPED", "AND CORTE IS NULL"};
}

const QStringList sqlRegistraLogItem = {
    "INSERT INTO KZINTEGRACAOORVALOGI (NUMPED, CODPROD, QTPEDANTES, QTPEDDEPOIS, PVENDAPED, "
    "PTABELAPED, VLCUSTOREPPED, VLCUSTOCONTPED, VLCUSTOREALPED, VLCUSTOFINPED, QTESTGER, "
    "QTRESERV, QTBLOQUEADA, QTPENDENTE, QTINDENIZ, QTDISPONIVEL)",
    "VALUES (:NUMPED, :CODPROD, :QTPEDANTES, :QTPEDDEPOIS, :PVENDAPED, :PTABELAPED, "
    ":VLCUSTOREPPED, :VLCUSTOCONTPED, :VLCUSTOREALPED, :VLCUSTOFINPED, :QTESTGER, :QTRESERV, "
    ":QTBLOQUEADA, :QTPENDENTE, :QTINDENIZ, :QTDISPONIVEL)",
};

// The item log of an order released without a cut, read from its items and stock rows as the
// database holds them once the order's stock is reserved: whatever the database did in between
// (a trigger on a reservation, another session's committed change) is in the log as it is in
// the stock. The same rows as the item insert above fed by the item read (nulls as 0, every value
// at the log's 3 decimals, in ascending quantity), in one statement.
const QStringList sqlRegistraLogItensLidos = {
    "INSERT INTO KZINTEGRACAOORVALOGI (NUMPED, CODPROD, QTPEDANTES, QTPEDDEPOIS, PVENDAPED, "
    "PTABELAPED, VLCUSTOREPPED, VLCUSTOCONTPED, VLCUSTOREALPED, VLCUSTOFINPED, QTESTGER, "
    "QTRESERV, QTBLOQUEADA, QTPENDENTE, QTINDENIZ, QTDISPONIVEL)",
    "SELECT PCPEDC.NUMPED",
    ", PCPEDI.CODPROD",
    ", COALESCE(ROUND(PCPEDI.QT, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.QT, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.PVENDA, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.PTABELA, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.VLCUSTOREP, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.VLCUSTOCONT, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.VLCUSTOREAL, 3), 0)",
    ", COALESCE(ROUND(PCPEDI.VLCUSTOFIN, 3), 0)",
    ", COALESCE(ROUND(PCEST.QTESTGER, 3), 0)",
    ", COALESCE(ROUND(PCEST.QTRESERV, 3), 0)",
    ", COALESCE(ROUND(PCEST.QTBLOQUEADA, 3), 0)",
    ", COALESCE(ROUND(PCEST.QTPENDENTE, 3), 0)",
    ", COALESCE(ROUND(PCEST.QTINDENIZ, 3), 0)",
    ", COALESCE(ROUND(PCEST.QTESTGER - COALESCE(PCEST.QTRESERV,0) - "
    "COALESCE(PCEST.QTBLOQUEADA,0), 3), 0)",
    "FROM PCPEDC",
    "JOIN PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED",
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL",
    "AND PCEST.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDC.NUMPED = :NUMPED",
    "ORDER BY PCPEDI.QT, PCPEDI.CODPROD",
};

const QStringList sqlConsultaLogCabecalhoInicio = {
    "SELECT",
    "LOG.NUMPED",
    ", LOG.DATA",
    ", LOG.CODUSUARIO",
    ", USUARIO.NOME AS USUARIO",
    ", PCPEDC.CODCLI",
    ", PCCLIENT.CLIENTE",
    ", LOG.CORTE",
    ", LOG.VLTOTALANTES",
    ", LOG.VLTOTALDEPOIS",
    ", LOG.VLTABELAANTES",
    ", LOG.VLTABELADEPOIS",
    ", LOG.VLATENDANTES",
    ", LOG.VLATENDDEPOIS",
    ", LOG.VLCUSTOREPANTES",
    ", LOG.VLCUSTOREPDEPOIS",
    ", LOG.VLCUSTOCONTANTES",
    ", LOG.VLCUSTOCONTDEPOIS",
    ", LOG.VLCUSTOREALANTES",
    ", LOG.VLCUSTOREALDEPOIS",
    ", LOG.VLCUSTOFINANTES",
    ", LOG.VLCUSTOFINDEPOIS",
    ", LOG.NUMITENSANTES",
    ", LOG.NUMITENSDEPOIS",
    ", LOG.TOTPESOANTES",
    ", LOG.TOTPESODEPOIS",
    "FROM KZINTEGRACAOORVALOGC LOG",
    "JOIN PCPEDC ON PCPEDC.NUMPED = LOG.NUMPED",
    "LEFT JOIN PCCLIENT ON PCCLIENT.CODCLI = PCPEDC.CODCLI",
    "LEFT JOIN PCEMPR USUARIO ON USUARIO.MATRICULA = LOG.CODUSUARIO",
    "WHERE 1 = 1",
};

const QStringList sqlConsultaLogItem = {
    "SELECT",
    "LOG.NUMPED",
    ", LOG.CODPROD",
    ", PCPRODUT.DESCRICAO PRODUT",
    ", LOG.QTPEDANTES",
    ", LOG.QTPEDDEPOIS",
    ", LOG.PVENDAPED",
    ", LOG.PTABELAPED",
    ", LOG.VLCUSTOREPPED",
    ", LOG.VLCUSTOREALPED",
    ", LOG.VLCUSTOFINPED",
    ", LOG.QTESTGER",
    ", LOG.QTRESERV",
    ", LOG.QTBLOQUEADA",
    ", LOG.QTPENDENTE",
    ", LOG.QTINDENIZ",
    ", LOG.QTDISPONIVEL",
    "FROM KZINTEGRACAOORVALOGI LOG",
    "JOIN PCPRODUT ON PCPRODUT.CODPROD = LOG.CODPROD",
    "WHERE LOG.NUMPED = :NUMPED",
    "ORDER BY PCPRODUT.DESCRICAO",
};

const QStringList sqlInserePCCORTEI = {
    "INSERT INTO PCCORTEI (",
    "CODPROD",
    ", QTSEPARADA",
    ", QTCORTADA",
    ", DATA",
    ", NUMCAR",
    ", CODFUNC",
    ", NUMPED",
    ", PVENDA",
    ", CODFILIAL",
    ", QTORIG",
    ", QTFALTA",
    ", MOTIVO",
    ", HORA",
    ", MINUTO",
    ", CODCLI",
    ", CODUSUR",
    ", CODROTINA",
    ", CODEMITENTEPED",
    ", NUMSEQ",
    ") VALUES (",
    ":CODPROD",
    ", :QTSEPARADA",
    ", :QTCORTADA",
    ", TRUNC(SYSDATE)",
    ", :NUMCAR",
    ", :CODFUNC",
    ", :NUMPED",
    ", :PVENDA",
    ", :CODFILIAL",
    ", :QTORIG",
    ", :QTFALTA",
    ", :MOTIVO",
    ", TO_NUMBER(TO_CHAR(SYSDATE, 'HH24'))",
    ", TO_NUMBER(TO_CHAR(SYSDATE, 'MI'))",
    ", :CODCLI",
    ", :CODUSUR",
    ", :CODROTINA",
    ", :CODEMITENTEPED",
    ", :NUMSEQ )",
};

// The cut lowers only the item row it was decided for, found by the database's own row identity:
// an order may hold one product twice, even under one sequence number.
const QStringList sqlCorteItemPedido = {
    "UPDATE PCPEDI SET",
    "QT = ROUND(QT - :QT_CORTE, 6)",
    "WHERE NUMPED = :NUMPED",
    "AND %FILTROIDENTIDADE%",
};

// The reservation of one stock row: what the order's rows of its product ask now, after any
// cut, added to what the row holds (never written as a value read earlier, which a second
// program may have changed since); one bound array per order.
const QStringList sqlReservarEstoqueItem = {
    "UPDATE PCEST SET",
    "QTRESERV = ROUND(COALESCE(QTRESERV,0) + :QT, 6)",
    "WHERE CODFILIAL = :CODFILIAL",
    "AND CODPROD = :CODPROD",
};

// The same reservations in one statement where the server reads arrays (PostgreSQL): a bound
// array there is a statement per stock row, each with the server's own cost of a statement. The
// order's products and their quantities are two arrays in the same order, a product once; each
// stock row is still found by its key.
const QStringList sqlReservarEstoqueMatrizes = {
    "UPDATE PCEST SET",
    "QTRESERV = ROUND(COALESCE(QTRESERV,0)",
    "+ (CAST(:QT AS NUMERIC[]))[ARRAY_POSITION(CAST(:CODPROD AS NUMERIC[]), CODPROD)], 6)",
    "WHERE CODFILIAL = :CODFILIAL",
    "AND CODPROD = ANY (CAST(:CODPROD AS NUMERIC[]))",
};

const QStringList sqlLiberarPedido = {
    "UPDATE PCPEDC SET",
    "POSICAO = 'L'",
    "WHERE NUMPED = :NUMPED",
    "AND POSICAO = 'B'",
};

const QStringList sqlLiberarItens = {
    "UPDATE PCPEDI SET",
    "POSICAO = 'L'",
    "WHERE NUMPED = :NUMPED",
    "AND POSICAO = 'B'",
};

const QStringList sqlMarcarComoLiberado = {
    "UPDATE kzintegracaoorvaliberapedido SET",
    "DTLIBERAWINTHOR = SYSDATE",
    "WHERE NUMPED = :NUMPED",
};

// Every value at its column's precision, as a decimal database stores it: the sums of binary
// products would otherwise leave residues such as -0.0000000000018 on a cancelled order. One
// read of the order's items gives every total: the product's key is CODPROD, so the join keeps
// one row per item, and the weight and volume count only items whose product exists.
const QStringList sqlAtualizarCabecalhoPedido = {
    "UPDATE PCPEDC SET",
    "VLTOTAL = ROUND(NVL(VLTOTAL,0) - :VLCORTE, 3)",
    ", VLATEND = ROUND(NVL(VLATEND,0) - :VLCORTE, 3)",
    ", DTLIBERA = SYSDATE",
    ", (VLCUSTOREP, VLCUSTOCONT, VLCUSTOREAL, VLCUSTOFIN, NUMITENS, TOTPESO, TOTVOLUME, VLTABELA) "
    "= (",
    "SELECT ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOREP, 0)), 3)",
    ", ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOCONT, 0)), 3)",
    ", ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOREAL, 0)), 3)",
    ", ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOFIN, 0)), 3)",
    ", COUNT(PCPEDI.CODPROD)",
    ", ROUND(SUM(CASE WHEN PCPRODUT.CODPROD IS NOT NULL "
    "THEN PCPEDI.QT * NVL(PCPRODUT.PESOBRUTO, 0) END), 3)",
    ", ROUND(SUM(CASE WHEN PCPRODUT.CODPROD IS NOT NULL "
    "THEN PCPEDI.QT * NVL(PCPRODUT.VOLUME, 0) END), 6)",
    ", ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.PTABELA, 0)), 3)",
    "FROM PCPEDI",
    "LEFT JOIN PCPRODUT ON PCPRODUT.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDI.NUMPED = :NUMPED )",
    ", HORALIBERA = TO_NUMBER(TO_CHAR(SYSDATE, 'HH24'))",
    ", MINUTOLIBERA = TO_NUMBER(TO_CHAR(SYSDATE, 'MI'))",
    ", CODFUNCLIBERA = :CODUSUARIO",
    "WHERE NUMPED = :NUMPED",
};

const QStringList sqlDeletarItensSemQuantidade = {
    "DELETE FROM PCPEDI",
    "WHERE NUMPED = :NUMPED",
    "AND QT = 0",
};

const QStringList sqlCancelarPedidoSemItens = {
    "UPDATE PCPEDC SET",      "POSICAO = 'C'",
    ", DTCANCEL = SYSDATE",   ", CODFUNCCANCEL = :CODUSUARIO",
    "WHERE NUMPED = :NUMPED", "AND NUMITENS = 0",
};

// The SQLite file is locked whole by the run; on a server the header row is locked, skipping a
// row another session holds: that order waits for the next run instead of the run waiting.
QStringList textoEstoqueLivre(const QString& clausulaTrava) {
    QStringList texto{"SELECT CODPROD FROM PCEST", "WHERE CODFILIAL = :CODFILIAL",
                      "AND CODPROD = :CODPROD"};
    if (!clausulaTrava.isEmpty())
        texto << clausulaTrava;
    return texto;
}

// The release writes the order's items and its approval rows: held by another session, they
// would keep the run waiting the whole lock wait on each, where the order can wait for the
// next run at once, as a held header or stock row does.
QStringList textoTravaItensEAprovacoes(const QString& clausulaSemEspera) {
    return {"SELECT LIBERA.NUMPED FROM KZINTEGRACAOORVALIBERAPEDIDO LIBERA",
            "JOIN PCPEDI ON PCPEDI.NUMPED = LIBERA.NUMPED", "WHERE LIBERA.NUMPED = :NUMPED",
            "AND LIBERA.DTLIBERAWINTHOR IS NULL", clausulaSemEspera};
}

QStringList textoDescricaoProdutos(int produtos) {
    QStringList codigos;
    for (int i = 0; i < produtos; ++i)
        codigos << QStringLiteral(":CODPROD%1").arg(i);
    return {"SELECT CODPROD, DESCRICAO FROM PCPRODUT",
            QStringLiteral("WHERE CODPROD IN (%1)").arg(codigos.join(QStringLiteral(", ")))};
}

QStringList textoConferePedidoPendente(const QString& clausulaTrava) {
    QStringList texto = sqlConferePedidoPendente;
    if (!clausulaTrava.isEmpty())
        texto << clausulaTrava;
    return texto;
}

} // namespace TextosSql
