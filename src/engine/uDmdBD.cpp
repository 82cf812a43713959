#include "engine/uDmdBD.h"

#include "db/Conexao.h"
#include "db/DataSource.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/HistoricoExecucoes.h"
#include "engine/InterfaceTela.h"
#include "engine/ItemPedido.h"
#include "engine/Precisao.h"
#include "engine/uDmdBDSql.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

TDmdBD* DmdBD = nullptr;

using namespace TextosSql;

namespace {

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

QStringList comMarcaTrocada(QStringList texto, const QString& marca, const QString& valor) {
    texto.replaceInStrings(marca, valor);
    return texto;
}

// The statements whose text the connection completes: the row lock and the row identity.
void definirTextosDaConexao(TDmdBD& dmd, const TConexao& conexao) {
    dmd.qryConferePedidoPendente->definirSQL(
        textoConferePedidoPendente(conexao.clausulaTravaLinhas()));
    dmd.qryEstoqueLivre->definirSQL(textoEstoqueLivre(conexao.clausulaTravaLinhas()));
    dmd.qryItensPedido->definirSQL(comMarcaTrocada(
        sqlItensPedido, identidadeItem, conexao.identidadeLinha(QStringLiteral("PCPEDI"))));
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
    qryConferePedidoEmUso = novaQuery("qryConferePedidoEmUso", sqlConferePedidoPendente);
    qryEstoqueLivre = novaQuery("qryEstoqueLivre", textoEstoqueLivre({}));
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
    VincularHistorico(dmd);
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

void SolicitarPedido(double numeroPedido) {
    for (TQuery* query : {modulo().qryConferePedidoPendente, modulo().qryItensPedido}) {
        query->fechar();
        query->paramDouble(QStringLiteral("NUMPED"), numeroPedido);
        query->solicitar();
    }
}

TConferenciaPedido ConferirPedido() {
    TQuery& confere = *modulo().qryConferePedidoPendente;
    confere.abrir();
    if (confere.quantidadeLinhas() == 0)
        return {};
    return {true, TQuery::comoDouble(confere.valor(0, 1))};
}

bool PedidoEmUsoPorOutraSessao(double numeroPedido) {
    if (!BDWinthor || BDWinthor->clausulaTravaLinhas().isEmpty())
        return false;
    AbrirPorPedido(*modulo().qryConferePedidoEmUso, numeroPedido);
    return modulo().qryConferePedidoEmUso->quantidadeLinhas() > 0;
}

bool EstoqueEmUsoPorOutraSessao(const QString& filial, double produto) {
    if (!BDWinthor || BDWinthor->clausulaTravaLinhas().isEmpty())
        return false;
    // The lock the probe takes goes with its savepoint: the run holds no row it does not write.
    static const QString ponto = QStringLiteral("SONDAESTOQUE");
    BDWinthor->criarPontoSalvamento(ponto);
    TQuery& livre = *modulo().qryEstoqueLivre;
    livre.fechar();
    livre.paramTexto(QStringLiteral("CODFILIAL"), filial);
    livre.paramDouble(QStringLiteral("CODPROD"), produto);
    livre.abrir();
    const bool emUso = livre.quantidadeLinhas() == 0;
    livre.fechar();
    BDWinthor->desfazerAtePonto(ponto);
    BDWinthor->liberarPontoSalvamento(ponto);
    return emUso;
}

void AbrirItensPedido(double numeroPedido) {
    AbrirPorPedido(*modulo().qryItensPedido, numeroPedido);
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
    atualiza.paramTexto(QStringLiteral("CORTE"), corte ? QStringLiteral("S") : QStringLiteral("N"));
    ExecutarPorPedido(atualiza, numeroPedido);
    if (!corte)
        RegistrarLogItensSemCorte(numeroPedido);
}

void RegistrarLogItensSemCorte(double numeroPedido) {
    ExecutarPorPedido(*modulo().qryRegistraLogItensPedido, numeroPedido);
}

void ExecutarPorPedido(TQuery& query, double numeroPedido) {
    query.fechar();
    query.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
    query.executar();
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
    ColetarLinhaExecucao(texto);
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
