#include "engine/uDmdBD.h"

#include "db/Conexao.h"
#include "db/DataSource.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/uInterfaceTela.h"
#include "engine/uItemPedido.h"
#include "engine/uPrecisao.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

TDmdBD* DmdBD = nullptr;

namespace {

// --- Statement texts -----------------------------------------------------------------------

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

// A product whose item rows together ask more than the available stock needs a cut; with one
// row per product that is the row's own quantity. Both sides at the quantities' precision.
const QStringList sqlPedidoPrecisaCorte = {
    "SELECT",
    "PCPEDI.CODPROD",
    ", PCPEDI.QT",
    ", PCPEDI.PVENDA",
    ", (PCEST.QTESTGER - NVL(PCEST.QTRESERV,0) - NVL(PCEST.QTBLOQUEADA,0)) ESTDISP",
    "FROM PCPEDC",
    "JOIN PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED",
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL",
    "AND PCEST.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDC.NUMPED = :NUMPED",
    "AND ROUND((SELECT SUM(MESMO.QT) FROM PCPEDI MESMO WHERE MESMO.NUMPED = PCPEDI.NUMPED "
    "AND MESMO.CODPROD = PCPEDI.CODPROD), 6) > ROUND(PCEST.QTESTGER - NVL(PCEST.QTRESERV,0) - "
    "NVL(PCEST.QTBLOQUEADA,0), 6)",
};

// The item rows come from a derived table of PCPEDI alone, where the connection's row identity
// expression names one table; the cut finds its row again by that identity. The statements the
// release runs for every order use COALESCE, which every database has built in, where the
// others use NVL.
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
    ", PCPEDI.IDLINHA",
    "FROM PCPEDC",
    "JOIN (SELECT %IDENTIDADE% AS IDLINHA, PCPEDI.* FROM PCPEDI WHERE PCPEDI.NUMPED = :NUMPED) "
    "PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED",
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL",
    "AND PCEST.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDC.NUMPED = :NUMPED",
};

// Read inside the run's transaction: the order is still blocked and has a pending approval.
const QStringList sqlConferePedidoPendente = {
    "SELECT PCPEDC.NUMPED",
    "FROM PCPEDC",
    "WHERE PCPEDC.NUMPED = :NUMPED",
    "AND PCPEDC.POSICAO = 'B'",
    "AND EXISTS (SELECT 1 FROM KZINTEGRACAOORVALIBERAPEDIDO LIBERA",
    "WHERE LIBERA.NUMPED = PCPEDC.NUMPED",
    "AND LIBERA.DTLIBERAWINTHOR IS NULL)",
};

const QStringList sqlTotaisPedido = {
    "SELECT NVL(VLTOTAL, 0)       AS VLTOTAL",
    ", NVL(VLTABELA, 0)     AS VLTABELA",
    ", NVL(VLATEND, 0)     AS VLATEND",
    ", NVL(VLCUSTOREP, 0)  AS VLCUSTOREP",
    ", NVL(VLCUSTOCONT, 0) AS VLCUSTOCONT",
    ", NVL(VLCUSTOREAL, 0) AS VLCUSTOREAL",
    ", NVL(VLCUSTOFIN, 0)  AS VLCUSTOFIN",
    ", NVL(NUMITENS, 0)    AS NUMITENS",
    ", NVL(TOTPESO, 0)     AS TOTPESO",
    "FROM   PCPEDC",
    "WHERE  NUMPED = :NUMPED",
};

// The nine header totals of the log, each read by the statement itself from the order's header
// at the values' precision (0 where the header or the value is missing): no read of the totals
// goes through the program.
const char* const totaisLog[] = {"VLTOTAL",    "VLTABELA",    "VLATEND",
                                 "VLCUSTOREP", "VLCUSTOCONT", "VLCUSTOREAL",
                                 "VLCUSTOFIN", "NUMITENS",    "TOTPESO"};

QString totalDoCabecalho(const char* coluna) {
    return QStringLiteral("COALESCE((SELECT ROUND(%1, 3) FROM PCPEDC WHERE NUMPED = :NUMPED), 0)")
        .arg(QLatin1String(coluna));
}

QStringList textoRegistraLogPedido() {
    QStringList texto{"INSERT INTO KZINTEGRACAOORVALOGC", "(NUMPED", ", DATA", ", CODUSUARIO"};
    for (const char* total : totaisLog)
        texto << QStringLiteral(", %1ANTES").arg(QLatin1String(total));
    texto << ")"
          << "VALUES (:NUMPED"
          << ", SYSDATE"
          << ", :CODUSUARIO";
    for (const char* total : totaisLog)
        texto << ", " + totalDoCabecalho(total);
    return texto << ")";
}

// Only the row this run inserted: rows of earlier releases of the order were committed with
// their CORTE already set, since insert and update share one transaction.
QStringList textoAtualizaLogPedido() {
    QStringList texto{"UPDATE KZINTEGRACAOORVALOGC SET", "CORTE = :CORTE"};
    for (const char* total : totaisLog)
        texto << QStringLiteral(", %1DEPOIS = ").arg(QLatin1String(total)) +
                     totalDoCabecalho(total);
    return texto << "WHERE NUMPED = :NUMPED"
                 << "AND CORTE IS NULL";
}

const QStringList sqlRegistraLogItem = {
    "INSERT INTO KZINTEGRACAOORVALOGI (NUMPED, CODPROD, QTPEDANTES, QTPEDDEPOIS, PVENDAPED, "
    "PTABELAPED, VLCUSTOREPPED, VLCUSTOCONTPED, VLCUSTOREALPED, VLCUSTOFINPED, QTESTGER, "
    "QTRESERV, QTBLOQUEADA, QTPENDENTE, QTINDENIZ, QTDISPONIVEL)",
    "VALUES (:NUMPED, :CODPROD, :QTPEDANTES, :QTPEDDEPOIS, :PVENDAPED, :PTABELAPED, "
    ":VLCUSTOREPPED, :VLCUSTOCONTPED, :VLCUSTOREALPED, :VLCUSTOFINPED, :QTESTGER, :QTRESERV, "
    ":QTBLOQUEADA, :QTPENDENTE, :QTINDENIZ, :QTDISPONIVEL)",
};

// The item rows of an order released without a cut, as they stand after its reservation, in
// ascending quantity; every value at the log's 3 decimals (the availability first at the
// quantities' 6, as the release reads it).
const QStringList sqlRegistraLogItensPedido = {
    "INSERT INTO KZINTEGRACAOORVALOGI (NUMPED, CODPROD, QTPEDANTES, QTPEDDEPOIS, PVENDAPED, "
    "PTABELAPED, VLCUSTOREPPED, VLCUSTOCONTPED, VLCUSTOREALPED, VLCUSTOFINPED, QTESTGER, "
    "QTRESERV, QTBLOQUEADA, QTPENDENTE, QTINDENIZ, QTDISPONIVEL)",
    "SELECT PCPEDI.NUMPED",
    ", ROUND(PCPEDI.CODPROD, 3)",
    ", ROUND(ROUND(PCPEDI.QT, 6), 3)",
    ", ROUND(ROUND(PCPEDI.QT, 6), 3)",
    ", ROUND(PCPEDI.PVENDA, 3)",
    ", ROUND(COALESCE(PCPEDI.PTABELA, 0), 3)",
    ", ROUND(COALESCE(PCPEDI.VLCUSTOREP, 0), 3)",
    ", ROUND(COALESCE(PCPEDI.VLCUSTOCONT, 0), 3)",
    ", ROUND(COALESCE(PCPEDI.VLCUSTOREAL, 0), 3)",
    ", ROUND(COALESCE(PCPEDI.VLCUSTOFIN, 0), 3)",
    ", ROUND(COALESCE(PCEST.QTESTGER, 0), 3)",
    ", ROUND(COALESCE(PCEST.QTRESERV, 0), 3)",
    ", ROUND(COALESCE(PCEST.QTBLOQUEADA, 0), 3)",
    ", ROUND(COALESCE(PCEST.QTPENDENTE, 0), 3)",
    ", ROUND(COALESCE(PCEST.QTINDENIZ, 0), 3)",
    ", ROUND(COALESCE(ROUND(PCEST.QTESTGER - COALESCE(PCEST.QTRESERV,0) - "
    "COALESCE(PCEST.QTBLOQUEADA,0), 6), 0), "
    "3)",
    "FROM PCPEDC",
    "JOIN PCPEDI ON PCPEDI.NUMPED = PCPEDC.NUMPED",
    "JOIN PCEST ON PCEST.CODFILIAL = PCPEDC.CODFILIAL",
    "AND PCEST.CODPROD = PCPEDI.CODPROD",
    "WHERE PCPEDC.NUMPED = :NUMPED",
    "ORDER BY PCPEDI.QT",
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

// The whole order's reservation in one statement: each stock row of the order's branch takes
// what the order's rows of its product ask now, after any cut.
const QStringList sqlReservarEstoqueItem = {
    "UPDATE PCEST SET",
    "QTRESERV = ROUND(COALESCE(QTRESERV,0) + (SELECT SUM(PCPEDI.QT) FROM PCPEDI",
    "WHERE PCPEDI.NUMPED = :NUMPED AND PCPEDI.CODPROD = PCEST.CODPROD), 6)",
    "WHERE CODFILIAL = :CODFILIAL",
    "AND CODPROD IN (SELECT PCPEDI.CODPROD FROM PCPEDI WHERE PCPEDI.NUMPED = :NUMPED)",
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
// products would otherwise leave residues such as -0.0000000000018 on a cancelled order.
const QStringList sqlAtualizarCabecalhoPedido = {
    "UPDATE PCPEDC SET",
    "VLTOTAL = ROUND(NVL(VLTOTAL,0) - :VLCORTE, 3)",
    ", VLATEND = ROUND(NVL(VLATEND,0) - :VLCORTE, 3)",
    ", DTLIBERA = SYSDATE",
    ", VLCUSTOREP = ( SELECT ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOREP, 0)), 3) FROM PCPEDI "
    "WHERE PCPEDI.NUMPED = :NUMPED )",
    ", VLCUSTOCONT = ( SELECT ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOCONT, 0)), 3) FROM PCPEDI "
    "WHERE PCPEDI.NUMPED = :NUMPED )",
    ", VLCUSTOREAL = ( SELECT ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOREAL, 0)), 3) FROM PCPEDI "
    "WHERE PCPEDI.NUMPED = :NUMPED )",
    ", VLCUSTOFIN = ( SELECT ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.VLCUSTOFIN, 0)), 3) FROM PCPEDI "
    "WHERE PCPEDI.NUMPED = :NUMPED )",
    ", NUMITENS = ( SELECT COUNT(PCPEDI.CODPROD) FROM PCPEDI WHERE PCPEDI.NUMPED = :NUMPED )",
    ", HORALIBERA = TO_NUMBER(TO_CHAR(SYSDATE, 'HH24'))",
    ", MINUTOLIBERA = TO_NUMBER(TO_CHAR(SYSDATE, 'MI'))",
    ", CODFUNCLIBERA = :CODUSUARIO",
    ", TOTPESO = (",
    "select round(sum(pcpedi.qt * nvl(pcprodut.pesobruto, 0)), 3)",
    "from pcpedi",
    "join pcprodut on pcprodut.codprod = pcpedi.codprod",
    "where pcpedi.numped = :NUMPED)",
    ", TOTVOLUME = (",
    "select round(sum(pcpedi.qt * nvl(pcprodut.volume, 0)), 6)",
    "from pcpedi",
    "join pcprodut on pcprodut.codprod = pcpedi.codprod",
    "where pcpedi.numped = :NUMPED)",
    ", VLTABELA = ( SELECT ROUND(SUM(PCPEDI.QT * NVL(PCPEDI.PTABELA, 0)), 3) FROM PCPEDI WHERE "
    "PCPEDI.NUMPED = :NUMPED )",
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

// --- Result columns and display labels ---------------------------------------------------

struct Campo {
    const char* nome;
    const char* rotulo; // nullptr: no label of its own
};

const Campo camposPesquisaPedidos[] = {
    {"CODFILIAL", "CÓD. FILIAL"},
    {"NUMPED", "NÚM. PEDIDO"},
    {"VLTOTAL", "VALOR TOTAL"},
    {"CODCLI", "CÓD. CLIENTE"},
    {"CLIENTE", nullptr},
    {"CODUSUR", "CÓD. RCA"},
    {"NOME", "RCA"},
    {"SEM_ESTOQUE", "QTD. PRODUTOS SEM ESTOQUE"},
    {"DATA", nullptr},
    {"DTLIBERAORVA", nullptr},
    {"NUMCAR", nullptr},
    {"CODEMITENTE", nullptr},
};

const Campo camposConsultaLogCabecalho[] = {
    {"NUMPED", "NÚM. PEDIDO"},
    {"DATA", "DATA LIBERAÇÃO"},
    {"CODUSUARIO", "CÓD. USUÁRIO"},
    {"USUARIO", "USUÁRIO"},
    {"CODCLI", "CÓD. CLIENTE"},
    {"CLIENTE", nullptr},
    {"CORTE", "TEVE CORTE"},
    {"VLTOTALANTES", "VL. TOTAL ANTES"},
    {"VLTOTALDEPOIS", "VL. TOTAL DEPOIS"},
    {"VLTABELAANTES", "VL. TABELA ANTES"},
    {"VLTABELADEPOIS", "VL. TABELA DEPOIS"},
    {"VLATENDANTES", "VL. ATEND. ANTES"},
    {"VLATENDDEPOIS", "VL. ATEND, DEPOIS"},
    {"VLCUSTOREPANTES", "VL. CUSTO REP, ANTES"},
    {"VLCUSTOREPDEPOIS", "VL. CUSTO REP, DEPOIS"},
    {"VLCUSTOCONTANTES", "VL. CUSTO CONT. ANTES"},
    {"VLCUSTOCONTDEPOIS", "VL. CUSTO CONT. DEPOIS"},
    {"VLCUSTOREALANTES", "VL. CUSTO REAL ANTES"},
    {"VLCUSTOREALDEPOIS", "VL. CUSTO REAL DEPOIS"},
    {"VLCUSTOFINANTES", "VL. CUSTO FIN. ANTES"},
    {"VLCUSTOFINDEPOIS", "VL. CUSTO FIN. DEPOIS"},
    {"NUMITENSANTES", "NÚM. ITENS ANTES"},
    {"NUMITENSDEPOIS", "NÚM. ITENS DEPOIS"},
    {"TOTPESOANTES", "TOT. PESO ANTES"},
    {"TOTPESODEPOIS", "TOT. PESO DEPOIS"},
};

const Campo camposConsultaLogItem[] = {
    {"NUMPED", "NÚM. PEDIDO"},
    {"CODPROD", "CÓD. PRODUTO"},
    {"PRODUT", "PRODUTO"},
    {"QTPEDANTES", "QTD. ANTES"},
    {"QTPEDDEPOIS", "QTD. DEPOIS"},
    {"PVENDAPED", "P. VENDA"},
    {"PTABELAPED", "P. TABELA"},
    {"VLCUSTOREPPED", "VL. CUSTO REP."},
    {"VLCUSTOREALPED", "VL. CUSTO REAL"},
    {"VLCUSTOFINPED", "VL CUSTO FIN."},
    {"QTESTGER", "QTD. ESTOQUE GERENCIAL"},
    {"QTRESERV", "QTD. ESTOQUE RESERVADO"},
    {"QTBLOQUEADA", "QTD. ESTOQUE BLOQUEADO"},
    {"QTPENDENTE", "QTD. ESTOQUE PENDENTE"},
    {"QTINDENIZ", "QTD. ESTOQUE AVARIA"},
    {"QTDISPONIVEL", "QTD. ESTOQUE DISPONÍVEL"},
};

// Labels go on the query's fields; the data source shows them as its column titles and keeps
// its columns while the query is closed.
template <size_t N>
TDataSource* novaFonte(QObject* dono, const char* nome, TQuery* query, const Campo (&campos)[N]) {
    QStringList nomes;
    for (const Campo& campo : campos) {
        nomes << QString::fromUtf8(campo.nome);
        if (campo.rotulo)
            query->definirRotulo(nomes.last(), QString::fromUtf8(campo.rotulo));
    }
    auto* fonte = new TDataSource(dono, query);
    fonte->setObjectName(QString::fromUtf8(nome));
    fonte->definirCampos(nomes);
    return fonte;
}

// The SQLite file is locked whole by the run; on a server the header row is locked, so a second
// program waits for the first run's end and then sees the order released.
QStringList textoConferePedidoPendente(const QString& clausulaTrava) {
    QStringList texto = sqlConferePedidoPendente;
    if (!clausulaTrava.isEmpty())
        texto << clausulaTrava;
    return texto;
}

QStringList comMarcaTrocada(QStringList texto, const QString& marca, const QString& valor) {
    texto.replaceInStrings(marca, valor);
    return texto;
}

// The statements whose text the connection completes: the row lock and the row identity.
void definirTextosDaConexao(TDmdBD& dmd, const TConexao& conexao) {
    dmd.qryConferePedidoPendente->definirSQL(
        textoConferePedidoPendente(conexao.clausulaTravaLinhas()));
    dmd.qryItensPedido->definirSQL(
        comMarcaTrocada(sqlItensPedido, identidadeItem, conexao.identidadeLinha()));
    dmd.qryCorteItemPedido->definirSQL(
        comMarcaTrocada(sqlCorteItemPedido, QStringLiteral("%FILTROIDENTIDADE%"),
                        conexao.filtroIdentidadeLinha(QStringLiteral(":IDLINHA"))));
}

TDmdBD& modulo() {
    if (!DmdBD)
        throw ErroBD(QStringLiteral("O módulo de dados não foi criado."));
    return *DmdBD;
}

void adicionarLinhas(TQuery& query, const QStringList& linhas) {
    for (const QString& linha : linhas)
        query.adicionarLinha(linha);
}

void adicionarFiltro(TQuery& query, double valor, const char* linha, const char* parametro) {
    if (valor <= 0)
        return;
    query.adicionarLinha(QString::fromUtf8(linha));
    query.paramDouble(QString::fromUtf8(parametro), valor);
}

void adicionarFiltroData(TQuery& query, QDate data, const char* linha, const char* parametro) {
    if (!data.isValid())
        return;
    query.adicionarLinha(QString::fromUtf8(linha));
    query.paramData(QString::fromUtf8(parametro), data);
}

} // namespace

// --- The data module ------------------------------------------------------------------

TDmdBD::TDmdBD(QObject* dono) : QObject(dono) {
    setObjectName(QStringLiteral("DmdBD"));
    qryPesquisaPedidos = novaQuery("qryPesquisaPedidos");
    qryPedidoPrecisaCorte = novaQuery("qryPedidoPrecisaCorte", sqlPedidoPrecisaCorte);
    qryItensPedido = novaQuery("qryItensPedido");
    qryConferePedidoPendente =
        novaQuery("qryConferePedidoPendente", textoConferePedidoPendente({}));
    qryTotaisPedido = novaQuery("qryTotaisPedido", sqlTotaisPedido);
    qryRegistraLogPedido = novaQuery("qryRegistraLogPedido", textoRegistraLogPedido());
    qryAtualizaLogPedido = novaQuery("qryAtualizaLogPedido", textoAtualizaLogPedido());
    qryRegistraLogItem = novaQuery("qryRegistraLogItem", sqlRegistraLogItem);
    qryRegistraLogItensPedido = novaQuery("qryRegistraLogItensPedido", sqlRegistraLogItensPedido);
    qryConsultaLogCabecalho = novaQuery("qryConsultaLogCabecalho");
    qryConsultaLogItem = novaQuery("qryConsultaLogItem", sqlConsultaLogItem);
    qryInserePCCORTEI = novaQuery("qryInserePCCORTEI", sqlInserePCCORTEI);
    qryCorteItemPedido = novaQuery("qryCorteItemPedido");
    qryReservarEstoqueItem = novaQuery("qryReservarEstoqueItem", sqlReservarEstoqueItem);
    qryLiberarPedido = novaQuery("qryLiberarPedido", sqlLiberarPedido);
    qryLiberarItens = novaQuery("qryLiberarItens", sqlLiberarItens);
    qryMarcarComoLiberado = novaQuery("qryMarcarComoLiberado", sqlMarcarComoLiberado);
    qryAtualizarCabecalhoPedido =
        novaQuery("qryAtualizarCabecalhoPedido", sqlAtualizarCabecalhoPedido);
    qryDeletarItensSemQuantidade =
        novaQuery("qryDeletarItensSemQuantidade", sqlDeletarItensSemQuantidade);
    qryCancelarPedidoSemItens = novaQuery("qryCancelarPedidoSemItens", sqlCancelarPedidoSemItens);

    dsrPesquisaPedidos =
        novaFonte(this, "dsrPesquisaPedidos", qryPesquisaPedidos, camposPesquisaPedidos);
    dsrConsultaLogCabecalho = novaFonte(this, "dsrConsultaLogCabecalho", qryConsultaLogCabecalho,
                                        camposConsultaLogCabecalho);
    dsrConsultaLogItem =
        novaFonte(this, "dsrConsultaLogItem", qryConsultaLogItem, camposConsultaLogItem);
}

TQuery* TDmdBD::novaQuery(const char* nome, const QStringList& sql) {
    auto* query = new TQuery(this);
    query->setObjectName(QString::fromUtf8(nome));
    if (!sql.isEmpty())
        query->definirSQL(sql);
    return query;
}

void VincularConexao(TDmdBD* dmd) {
    for (TQuery* query : dmd->findChildren<TQuery*>(Qt::FindDirectChildrenOnly))
        query->setConexao(BDWinthor);
    if (BDWinthor)
        definirTextosDaConexao(*dmd, *BDWinthor);
}

// --- Pending-order search and stock reads ------------------------------------------------

int PesquisarPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido, double codigoCliente,
                     double codigoRca) {
    TQuery& pesquisa = *modulo().qryPesquisaPedidos;
    pesquisa.fechar();
    pesquisa.limparSQL();
    pesquisa.limparParametros();
    adicionarLinhas(pesquisa, sqlPesquisaInicio);
    pesquisa.paramData(QStringLiteral("DTINICIAL"), dataInicial);
    pesquisa.paramData(QStringLiteral("DTFINAL"), dataFinal);
    adicionarFiltro(pesquisa, numeroPedido, "AND APROVACAO.NUMPED = :NUMPED", "NUMPED");
    adicionarLinhas(pesquisa, sqlPesquisaFim);
    // The customer and sales representative are the header's, filtered after the approvals.
    adicionarFiltro(pesquisa, codigoCliente, "AND PCPEDC.CODCLI = :CODCLI", "CODCLI");
    adicionarFiltro(pesquisa, codigoRca, "AND PCPEDC.CODUSUR = :CODUSUR", "CODUSUR");
    adicionarLinhas(pesquisa, sqlPesquisaOrdem);
    pesquisa.abrir();
    pesquisa.primeiro();
    return pesquisa.quantidadeLinhas();
}

void AbrirPorPedido(TQuery& query, double numeroPedido) {
    query.fechar();
    query.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
    query.abrir();
}

bool PedidoPrecisaCorte(double numeroPedido) {
    AbrirPorPedido(*modulo().qryPedidoPrecisaCorte, numeroPedido);
    return !modulo().qryPedidoPrecisaCorte->fim();
}

bool PedidoAindaPendente(double numeroPedido) {
    AbrirPorPedido(*modulo().qryConferePedidoPendente, numeroPedido);
    return !modulo().qryConferePedidoPendente->fim();
}

void AbrirItensPedido(double numeroPedido) {
    AbrirPorPedido(*modulo().qryItensPedido, numeroPedido);
}

namespace {

// Positions of the item read's columns in its result, resolved once per opening.
struct TColunasItem {
    explicit TColunasItem(const TQuery& itens)
        : produto(itens.indiceColuna(QStringLiteral("CODPROD"))),
          quantidade(itens.indiceColuna(QStringLiteral("QT"))),
          precoVenda(itens.indiceColuna(QStringLiteral("PVENDA"))),
          precoTabela(itens.indiceColuna(QStringLiteral("PTABELA"))),
          custoReposicao(itens.indiceColuna(QStringLiteral("VLCUSTOREP"))),
          custoContabil(itens.indiceColuna(QStringLiteral("VLCUSTOCONT"))),
          custoReal(itens.indiceColuna(QStringLiteral("VLCUSTOREAL"))),
          custoFinanceiro(itens.indiceColuna(QStringLiteral("VLCUSTOFIN"))),
          estoqueGerencial(itens.indiceColuna(QStringLiteral("QTESTGER"))),
          estoqueReservado(itens.indiceColuna(QStringLiteral("QTRESERV"))),
          estoqueBloqueado(itens.indiceColuna(QStringLiteral("QTBLOQUEADA"))),
          estoquePendente(itens.indiceColuna(QStringLiteral("QTPENDENTE"))),
          estoqueAvariado(itens.indiceColuna(QStringLiteral("QTINDENIZ"))),
          disponivel(itens.indiceColuna(QStringLiteral("ESTDISP"))),
          sequencia(itens.indiceColuna(QStringLiteral("NUMSEQ"))),
          identidade(itens.indiceColuna(QStringLiteral("IDLINHA"))) {}

    TItemPedido ler(const TQuery& itens, int linha) const {
        const auto valor = [&](int coluna) {
            return TQuery::comoDouble(itens.valor(linha, coluna));
        };
        TItemPedido item;
        item.produto = valor(produto);
        item.quantidade = Precisao::quantidade(valor(quantidade));
        item.precoVenda = valor(precoVenda);
        item.precoTabela = valor(precoTabela);
        item.custoReposicao = valor(custoReposicao);
        item.custoContabil = valor(custoContabil);
        item.custoReal = valor(custoReal);
        item.custoFinanceiro = valor(custoFinanceiro);
        item.estoqueGerencial = valor(estoqueGerencial);
        item.estoqueReservado = valor(estoqueReservado);
        item.estoqueBloqueado = valor(estoqueBloqueado);
        item.estoquePendente = valor(estoquePendente);
        item.estoqueAvariado = valor(estoqueAvariado);
        item.disponivel = Precisao::quantidade(valor(disponivel));
        item.estoqueDefinido = !itens.valor(linha, disponivel).isNull();
        item.sequencia = valor(sequencia);
        item.identidade = TQuery::comoTexto(itens.valor(linha, identidade));
        return item;
    }

    int produto, quantidade, precoVenda, precoTabela, custoReposicao, custoContabil, custoReal,
        custoFinanceiro, estoqueGerencial, estoqueReservado, estoqueBloqueado, estoquePendente,
        estoqueAvariado, disponivel, sequencia, identidade;
};

} // namespace

TItemPedido LerItemAtual(const TQuery& itens) {
    return TColunasItem(itens).ler(itens, itens.linhaAtual());
}

std::vector<TItemPedido> LerItensPedido(double numeroPedido, bool porQuantidade) {
    TQuery& itens = *modulo().qryItensPedido;
    AbrirItensPedido(numeroPedido);
    if (porQuantidade)
        itens.ordenarPor(QStringLiteral("QT"));
    const TColunasItem colunas(itens);
    std::vector<TItemPedido> resultado;
    resultado.reserve(size_t(itens.quantidadeLinhas()));
    for (int linha = 0; linha < itens.quantidadeLinhas(); ++linha)
        resultado.push_back(colunas.ler(itens, linha));
    itens.irParaLinha(itens.quantidadeLinhas());
    return resultado;
}

bool ItensPrecisamCorte(const std::vector<TItemPedido>& itens) {
    QHash<double, double> pedidoPorProduto;
    for (const TItemPedido& item : itens)
        pedidoPorProduto[item.produto] += item.quantidade;
    return std::any_of(itens.begin(), itens.end(), [&](const TItemPedido& item) {
        return item.estoqueDefinido &&
               Precisao::quantidade(pedidoPorProduto[item.produto]) > item.disponivel;
    });
}

// --- Release log -------------------------------------------------------------------------

void RegistrarLogPedido(double numeroPedido, double matriculaOperador) {
    TQuery& insere = *modulo().qryRegistraLogPedido;
    insere.fechar();
    insere.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
    insere.paramDouble(QStringLiteral("CODUSUARIO"), matriculaOperador);
    insere.executar();
}

void AtualizarLogPedido(bool corte, double numeroPedido) {
    TQuery& atualiza = *modulo().qryAtualizaLogPedido;
    atualiza.fechar();
    atualiza.paramTexto(QStringLiteral("CORTE"), corte ? QStringLiteral("S") : QStringLiteral("N"));
    atualiza.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
    atualiza.executar();
    if (!corte) {
        TQuery& itens = *modulo().qryRegistraLogItensPedido;
        itens.fechar();
        itens.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
        itens.executar();
    }
}

void GravarLogItem(double numeroPedido, const TItemPedido& item, double quantidadeDepois) {
    static const QString parametros[] = {
        QStringLiteral("NUMPED"),         QStringLiteral("CODPROD"),
        QStringLiteral("QTPEDANTES"),     QStringLiteral("QTPEDDEPOIS"),
        QStringLiteral("PVENDAPED"),      QStringLiteral("PTABELAPED"),
        QStringLiteral("VLCUSTOREPPED"),  QStringLiteral("VLCUSTOCONTPED"),
        QStringLiteral("VLCUSTOREALPED"), QStringLiteral("VLCUSTOFINPED"),
        QStringLiteral("QTESTGER"),       QStringLiteral("QTRESERV"),
        QStringLiteral("QTBLOQUEADA"),    QStringLiteral("QTPENDENTE"),
        QStringLiteral("QTINDENIZ"),      QStringLiteral("QTDISPONIVEL"),
    };
    const double valores[] = {
        numeroPedido,          item.produto,         item.quantidade,       quantidadeDepois,
        item.precoVenda,       item.precoTabela,     item.custoReposicao,   item.custoContabil,
        item.custoReal,        item.custoFinanceiro, item.estoqueGerencial, item.estoqueReservado,
        item.estoqueBloqueado, item.estoquePendente, item.estoqueAvariado,  item.disponivel,
    };
    static_assert(std::size(parametros) == std::size(valores));
    TQuery& insere = *modulo().qryRegistraLogItem;
    insere.fechar();
    // Every column of the item log holds 3 decimals.
    for (size_t i = 0; i < std::size(valores); ++i)
        insere.paramDouble(parametros[i], Precisao::valor(valores[i]));
    insere.executar();
}

void RegistrarLogItem(double numeroPedido, double quantidadeDepois) {
    GravarLogItem(numeroPedido, LerItemAtual(*modulo().qryItensPedido), quantidadeDepois);
}

int ConsultarLogPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido,
                        double codigoCliente, double codigoRca) {
    TQuery& consulta = *modulo().qryConsultaLogCabecalho;
    consulta.fechar();
    consulta.limparSQL();
    consulta.limparParametros();
    adicionarLinhas(consulta, sqlConsultaLogCabecalhoInicio);
    adicionarFiltroData(consulta, dataInicial, "AND TRUNC(LOG.DATA) >= :DTINICIAL", "DTINICIAL");
    adicionarFiltroData(consulta, dataFinal, "AND TRUNC(LOG.DATA) <= :DTFINAL", "DTFINAL");
    adicionarFiltro(consulta, numeroPedido, "AND LOG.NUMPED = :NUMPED", "NUMPED");
    adicionarFiltro(consulta, codigoCliente, "AND PCPEDC.CODCLI = :CODCLI", "CODCLI");
    adicionarFiltro(consulta, codigoRca, "AND PCPEDC.CODUSUR = :CODUSUR", "CODUSUR");
    consulta.adicionarLinha(QStringLiteral("ORDER BY LOG.DATA"));
    consulta.abrir();
    consulta.primeiro();
    return consulta.quantidadeLinhas();
}

void ConsultarLogItens(double numeroPedido) {
    TQuery& consulta = *modulo().qryConsultaLogItem;
    AbrirPorPedido(consulta, numeroPedido);
    consulta.primeiro();
    if (TelaExecucao)
        TelaExecucao->mostrarLogItens();
}

namespace {

// The regional short date and long time of day as one format. Qt's long time adds the time zone
// ("t"), which the desktop's regional long time of day does not show.
QString formatoMomentoLog(const QLocale& local) {
    static const QRegularExpression zona(QStringLiteral("\\s*\\bt+\\b"));
    return local.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
           local.timeFormat(QLocale::LongFormat).remove(zona).trimmed();
}

} // namespace

QString FormatarMomentoLog(const QDateTime& momento) {
    const QLocale local;
    return local.toString(momento, formatoMomentoLog(local));
}

void RegistrarLogExecucao(const QString& texto) {
    if (!TelaExecucao)
        return;
    // A run writes thousands of lines a second: the stamp is formatted once per second.
    static qint64 segundoAnterior = -1;
    static QString localAnterior;
    static QString carimbo;
    const QDateTime agora = QDateTime::currentDateTime();
    const QString local = QLocale().name();
    if (agora.toSecsSinceEpoch() != segundoAnterior || local != localAnterior) {
        carimbo = FormatarMomentoLog(agora) + QStringLiteral(": ");
        segundoAnterior = agora.toSecsSinceEpoch();
        localAnterior = local;
    }
    TelaExecucao->adicionarLinhaLog(carimbo + texto);
    TelaExecucao->processarEventos();
}
