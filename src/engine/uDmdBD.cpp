/*
 * Builds the engine's named statements as children of one data module and binds them to a
 * connection. Statement texts that depend on the connection's dialect (row-lock clauses, row
 * identity, the stock-reservation form) are rewritten whenever a connection is bound. A release
 * run calls SolicitarPedido and then ConferirPedido for each order. It asks the in-use probes
 * about contention, and the probes keep their locks inside a savepoint. The module also runs the
 * pending-order search, looks up product descriptions in batches, checks the columns a release
 * needs, queries the release log and time-stamps execution-log lines.
 */
#include "engine/uDmdBD.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/ComandosMotor.h"
#include "engine/ItemPedido.h"
#include "engine/Precisao.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBDSql.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

using namespace TextosSql;

namespace {

// The list comes by value so the shared SQL text stays untouched, and every occurrence of the mark
// in every line is replaced.
QStringList comMarcaTrocada(QStringList texto, const QString& marca, const QString& valor) {
    texto.replaceInStrings(marca, valor);
    return texto;
}

// The statements whose text the connection completes: the row lock and the row identity.
void definirTextosDaConexao(TDmdBD& dmd, const TConexao& conexao) {
    // The constructor gave these statements texts built with an empty clause; binding a connection
    // swaps in its own clauses.
    ComandosDoMotor(dmd).qryConferePedidoPendente->definirSQL(
        textoConferePedidoPendente(conexao.clausulaTravaLinhas()));
    ComandosDoMotor(dmd).qryEstoqueLivre->definirSQL(
        textoEstoqueLivre(conexao.clausulaTravaLinhas()));
    ComandosDoMotor(dmd).qryTravaItensEAprovacoes->definirSQL(
        textoTravaItensEAprovacoes(conexao.clausulaTravaSemEspera()));
    // The item read gets the connection's expression for a PCPEDI row's identity, which LerItem
    // reads back as text.
    ComandosDoMotor(dmd).qryItensPedido->definirSQL(comMarcaTrocada(
        sqlItensPedido, identidadeItem, conexao.identidadeLinha(QStringLiteral("PCPEDI"))));
    ComandosDoMotor(dmd).qryCorteItemPedido->definirSQL(
        comMarcaTrocada(sqlCorteItemPedido, QStringLiteral("%FILTROIDENTIDADE%"),
                        conexao.filtroIdentidadeLinha(QStringLiteral(":IDLINHA"))));
    TComandosMotor& comandos = ComandosDoMotor(dmd);
    // The flag is kept beside the text it chose, so both always name the same reservation form.
    comandos.reservaEmMatrizes = conexao.dialeto() == TConexao::Dialeto::Postgres;
    comandos.qryReservarEstoqueItem->definirSQL(
        comandos.reservaEmMatrizes ? sqlReservarEstoqueMatrizes : sqlReservarEstoqueItem);
}

void adicionarLinhas(TQuery& query, const QStringList& linhas) {
    for (const QString& linha : linhas)
        query.adicionarLinha(linha);
}

// Zero or less means no filter, and neither the line nor the parameter is added; a customer code
// of 0 leaves every customer in.
void adicionarFiltro(TQuery& query, double valor, const char* linha, const char* parametro) {
    if (valor <= 0)
        return;
    query.adicionarLinha(QString::fromUtf8(linha));
    query.paramDouble(QString::fromUtf8(parametro), valor);
}

// Closing first lets the same statement be reopened for another order number.
void abrirPorPedido(TQuery& query, double numeroPedido) {
    query.fechar();
    query.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
    query.abrir();
}

// An invalid QDate leaves that bound of the range open.
void adicionarFiltroData(TQuery& query, QDate data, const char* linha, const char* parametro) {
    if (!data.isValid())
        return;
    query.adicionarLinha(QString::fromUtf8(linha));
    query.paramData(QString::fromUtf8(parametro), data);
}

} // namespace

// --- The data module ------------------------------------------------------------------

TDmdBD::TDmdBD(TConexao* conexao, QObject* dono)
    : QObject(dono), BDWinthor(conexao), c_(std::make_unique<TComandosMotor>()),
      historico_(new TDmdHistorico(this)) {
    setObjectName(QStringLiteral("DmdBD"));
    // Statements created here without text get it later: the search and the log header per call,
    // the item read and item cut from the connection, and the descriptions per batch.
    c_->qryPesquisaPedidos = novaQuery("qryPesquisaPedidos");
    c_->qryItensPedido = novaQuery("qryItensPedido");
    c_->qryConferePedidoPendente =
        novaQuery("qryConferePedidoPendente", textoConferePedidoPendente({}));
    c_->qryConferePedidoEmUso = novaQuery("qryConferePedidoEmUso", sqlConferePedidoPendente);
    c_->qryEstoqueLivre = novaQuery("qryEstoqueLivre", textoEstoqueLivre({}));
    c_->qryTravaItensEAprovacoes =
        novaQuery("qryTravaItensEAprovacoes", textoTravaItensEAprovacoes({}));
    c_->qryDescricaoProdutos = novaQuery("qryDescricaoProdutos");
    c_->qryRegistraLogPedido = novaQuery("qryRegistraLogPedido", textoRegistraLogPedido());
    c_->qryAtualizaLogPedido = novaQuery("qryAtualizaLogPedido", textoAtualizaLogPedido());
    c_->qryRegistraLogItem = novaQuery("qryRegistraLogItem", sqlRegistraLogItem);
    c_->qryRegistraLogItensLidos = novaQuery("qryRegistraLogItensLidos", sqlRegistraLogItensLidos);
    c_->qryConsultaLogCabecalho = novaQuery("qryConsultaLogCabecalho");
    c_->qryConsultaLogItem = novaQuery("qryConsultaLogItem", sqlConsultaLogItem);
    c_->qryInserePCCORTEI = novaQuery("qryInserePCCORTEI", sqlInserePCCORTEI);
    c_->qryCorteItemPedido = novaQuery("qryCorteItemPedido");
    c_->qryReservarEstoqueItem = novaQuery("qryReservarEstoqueItem", sqlReservarEstoqueItem);
    c_->qryLiberarPedido = novaQuery("qryLiberarPedido", sqlLiberarPedido);
    c_->qryLiberarItens = novaQuery("qryLiberarItens", sqlLiberarItens);
    c_->qryMarcarComoLiberado = novaQuery("qryMarcarComoLiberado", sqlMarcarComoLiberado);
    c_->qryAtualizarCabecalhoPedido =
        novaQuery("qryAtualizarCabecalhoPedido", sqlAtualizarCabecalhoPedido);
    c_->qryDeletarItensSemQuantidade =
        novaQuery("qryDeletarItensSemQuantidade", sqlDeletarItensSemQuantidade);
    c_->qryCancelarPedidoSemItens =
        novaQuery("qryCancelarPedidoSemItens", sqlCancelarPedidoSemItens);
    // This comes last because VincularConexao reaches the statements through findChildren, so
    // every one must already exist.
    VincularConexao();
}

TDmdBD::~TDmdBD() = default;

TComandosMotor& ComandosDoMotor(TDmdBD& dmd) {
    return *dmd.c_;
}

// As a QObject child of the module, the statement is deleted with it and found by VincularConexao;
// an empty list leaves its SQL unset.
TQuery* TDmdBD::novaQuery(const char* nome, const QStringList& sql) {
    auto* query = new TQuery(this);
    query->setObjectName(QString::fromUtf8(nome));
    if (!sql.isEmpty())
        query->definirSQL(sql);
    return query;
}

void TDmdBD::VincularConexao() {
    // Every statement gets the connection, even a null one.
    for (TQuery* query : findChildren<TQuery*>(Qt::FindDirectChildrenOnly))
        query->setConexao(BDWinthor);
    // With no connection the statements keep the texts built with empty clauses, but the history
    // is still bound.
    if (BDWinthor)
        definirTextosDaConexao(*this, *BDWinthor);
    historico_->vincular(BDWinthor);
}

// --- Pending-order search and stock reads ------------------------------------------------

TTabela TDmdBD::pesquisar(const TFiltroPedidos& filtro) {
    // The statement is rebuilt from nothing on each call, so no filter or parameter of an earlier
    // search lingers.
    TQuery& pesquisa = *c_->qryPesquisaPedidos;
    pesquisa.fechar();
    pesquisa.limparSQL();
    pesquisa.limparParametros();
    adicionarLinhas(pesquisa, sqlPesquisaInicio);
    pesquisa.paramData(QStringLiteral("DTINICIAL"), filtro.dataInicial);
    pesquisa.paramData(QStringLiteral("DTFINAL"), filtro.dataFinal);
    // The order-number filter goes before sqlPesquisaFim, among the approval conditions; the
    // customer and representative filters follow it.
    adicionarFiltro(pesquisa, filtro.numeroPedido, "AND APROVACAO.NUMPED = :NUMPED", "NUMPED");
    adicionarLinhas(pesquisa, sqlPesquisaFim);
    // The customer and sales representative are the header's, filtered after the approvals.
    adicionarFiltro(pesquisa, filtro.codigoCliente, "AND PCPEDC.CODCLI = :CODCLI", "CODCLI");
    adicionarFiltro(pesquisa, filtro.codigoRca, "AND PCPEDC.CODUSUR = :CODUSUR", "CODUSUR");
    adicionarLinhas(pesquisa, sqlPesquisaOrdem);
    pesquisa.abrir();
    // The table is taken before the close below.
    TTabela pedidos = pesquisa.tabela();
    // Nothing of a search is kept for later calls: the caller has its orders.
    pesquisa.fechar();
    return pedidos;
}

// This sends the pending check, the lock on items and approvals, and the item read, in that order,
// each closed and given NUMPED first. The connection must not be null here.
void SolicitarPedido(TDmdBD& dmd, double numeroPedido) {
    TComandosMotor& c = ComandosDoMotor(dmd);
    TConexao* const conexao = dmd.BDWinthor;
    for (TQuery* query :
         {c.qryConferePedidoPendente, c.qryTravaItensEAprovacoes, c.qryItensPedido}) {
        // Without a no-wait clause the lock statement is neither sent here nor opened by
        // ConferirPedido.
        if (query == c.qryTravaItensEAprovacoes && conexao->clausulaTravaSemEspera().isEmpty())
            continue;
        query->fechar();
        query->paramDouble(QStringLiteral("NUMPED"), numeroPedido);
        query->solicitar();
    }
}

// This must follow SolicitarPedido for the same order, since it opens what that call sent.
TConferenciaPedido ConferirPedido(TDmdBD& dmd) {
    TComandosMotor& c = ComandosDoMotor(dmd);
    TConexao* const conexao = dmd.BDWinthor;
    TQuery& confere = *c.qryConferePedidoPendente;
    confere.abrir();
    if (!conexao->clausulaTravaSemEspera().isEmpty()) {
        // The lock statement is opened only to take its locks; its rows are not needed, so it is
        // closed at once.
        c.qryTravaItensEAprovacoes->abrir();
        c.qryTravaItensEAprovacoes->fechar();
    }
    // A check with no row reports a default TConferenciaPedido; otherwise the second column of the
    // first row is returned as a number.
    if (confere.quantidadeLinhas() == 0)
        return {};
    return {true, TQuery::comoDouble(confere.valor(0, 1))};
}

bool PedidoEmUsoPorOutraSessao(TDmdBD& dmd, double numeroPedido) {
    TComandosMotor& c = ComandosDoMotor(dmd);
    TConexao* const conexao = dmd.BDWinthor;
    // Without a lock clause there is no probe, and the order is reported free.
    if (conexao->clausulaTravaLinhas().isEmpty())
        return false;
    abrirPorPedido(*c.qryConferePedidoEmUso, numeroPedido);
    return c.qryConferePedidoEmUso->quantidadeLinhas() > 0;
}

bool EstoqueEmUsoPorOutraSessao(TDmdBD& dmd, const QString& filial, double produto) {
    TComandosMotor& c = ComandosDoMotor(dmd);
    TConexao* const conexao = dmd.BDWinthor;
    // Without a lock clause there is no probe, and the stock is reported free.
    if (conexao->clausulaTravaLinhas().isEmpty())
        return false;
    // The lock the probe takes goes with its savepoint: the run holds no row it does not write.
    static const QString ponto = QStringLiteral("SONDAESTOQUE");
    conexao->criarPontoSalvamento(ponto);
    TQuery& livre = *c.qryEstoqueLivre;
    livre.fechar();
    livre.paramTexto(QStringLiteral("CODFILIAL"), filial);
    livre.paramDouble(QStringLiteral("CODPROD"), produto);
    livre.abrir();
    // A read that returns no row counts as stock held by another session.
    const bool emUso = livre.quantidadeLinhas() == 0;
    livre.fechar();
    // Rolling back to the savepoint drops the lock the read took; releasing the savepoint then
    // frees the name for the next probe.
    conexao->desfazerAtePonto(ponto);
    conexao->liberarPontoSalvamento(ponto);
    return emUso;
}

// Oracle takes at most 1,000 values in a list, and SQLite as few as 999 parameters a statement.
QHash<double, QString> TDmdBD::DescricoesProdutos(const QList<double>& produtos) {
    // Batches of 500 stay below both limits. For example, 1,200 products run as 500, 500 and 200,
    // and each batch binds CODPROD0 up to CODPROD499 at most.
    constexpr qsizetype porConsulta = 500;
    QHash<double, QString> descricoes;
    TQuery& consulta = *c_->qryDescricaoProdutos;
    for (qsizetype inicio = 0; inicio < produtos.size(); inicio += porConsulta) {
        const QList<double> parte = produtos.mid(inicio, porConsulta);
        consulta.fechar();
        consulta.limparParametros();
        // The text is rebuilt for each batch because the last batch can be shorter.
        consulta.definirSQL(textoDescricaoProdutos(int(parte.size())));
        for (int i = 0; i < parte.size(); ++i)
            consulta.paramDouble(QStringLiteral("CODPROD%1").arg(i), parte[i]);
        consulta.abrir();
        const int codigo = consulta.indiceColuna(QStringLiteral("CODPROD"));
        const int descricao = consulta.indiceColuna(QStringLiteral("DESCRICAO"));
        // A repeated code overwrites its earlier entry in the hash.
        for (int linha = 0; linha < consulta.quantidadeLinhas(); ++linha)
            descricoes.insert(TQuery::comoDouble(consulta.valor(linha, codigo)),
                              TQuery::comoTexto(consulta.valor(linha, descricao)));
    }
    // An empty product list runs no statement and returns an empty hash.
    consulta.fechar();
    return descricoes;
}

// --- The database's columns ----------------------------------------------------------------

namespace {

// Whether `colunas` of `tabela` can be read; an error of the session itself goes on up.
bool colunasLegiveis(TConexao& conexao, const char* tabela, const QString& colunas) {
    // The statement has no parent and lives on the given connection only for this call.
    TQuery consulta(nullptr, &conexao);
    // With WHERE 1 = 0 no row comes back, so only the table and the column list are checked.
    consulta.definirSQL(
        QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(colunas, QString::fromLatin1(tabela)));
    try {
        consulta.abrir();
        return true;
    } catch (const ErroBD& erro) {
        // An error that reaches the transaction, or a lock conflict, says nothing about the
        // columns, so it is rethrown instead of counted as unreadable.
        if (erro.alcance() == TAlcanceErro::Transacao || erro.travamento())
            throw;
        return false;
    }
}

const QString semNadaGravado =
    QStringLiteral(" A liberação precisa dela; nada foi gravado. Corrija o banco de dados (ou as "
                   "permissões do usuário do banco) e execute de novo.");

} // namespace

// The checks narrow from the whole list to the table alone and then to each column, so the message
// names the first unreadable one; a table that reads in full costs one statement.
void ConferirColunasDaLiberacao(TConexao& conexao) {
    for (const TColunasTabela& tabela : colunasDaLiberacao()) {
        if (colunasLegiveis(conexao, tabela.tabela, tabela.colunas.join(QStringLiteral(", "))))
            continue;
        if (!colunasLegiveis(conexao, tabela.tabela, QStringLiteral("1")))
            throw ErroBD::deConfiguracao(
                QStringLiteral("A tabela %1 não existe no banco de dados ou o usuário do banco "
                               "não pode lê-la.")
                    .arg(QLatin1String(tabela.tabela)) +
                semNadaGravado);
        for (const QString& coluna : tabela.colunas)
            if (!colunasLegiveis(conexao, tabela.tabela, coluna))
                throw ErroBD::deConfiguracao(
                    QStringLiteral("A coluna %1.%2 não existe no banco de dados ou o usuário do "
                                   "banco não pode lê-la.")
                        .arg(QLatin1String(tabela.tabela), coluna) +
                    semNadaGravado);
    }
}

// --- Release log -------------------------------------------------------------------------

TTabela TDmdBD::ConsultarLogPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido,
                                    double codigoCliente, double codigoRca) {
    TQuery& consulta = *c_->qryConsultaLogCabecalho;
    consulta.fechar();
    consulta.limparSQL();
    consulta.limparParametros();
    adicionarLinhas(consulta, sqlConsultaLogCabecalhoInicio);
    // TRUNC compares dates alone, so the final date takes in its whole day.
    adicionarFiltroData(consulta, dataInicial, "AND TRUNC(LOG.DATA) >= :DTINICIAL", "DTINICIAL");
    adicionarFiltroData(consulta, dataFinal, "AND TRUNC(LOG.DATA) <= :DTFINAL", "DTFINAL");
    adicionarFiltro(consulta, numeroPedido, "AND LOG.NUMPED = :NUMPED", "NUMPED");
    adicionarFiltro(consulta, codigoCliente, "AND PCPEDC.CODCLI = :CODCLI", "CODCLI");
    adicionarFiltro(consulta, codigoRca, "AND PCPEDC.CODUSUR = :CODUSUR", "CODUSUR");
    // Oldest entries come first.
    consulta.adicionarLinha(QStringLiteral("ORDER BY LOG.DATA"));
    consulta.abrir();
    return consulta.tabela();
}

TTabela TDmdBD::ConsultarLogPedidos(const TFiltroLog& filtro) {
    return ConsultarLogPedidos(filtro.dataInicial, filtro.dataFinal, filtro.numeroPedido,
                               filtro.codigoCliente, filtro.codigoRca);
}

TTabela TDmdBD::ConsultarLogItens(double numeroPedido) {
    // The statement is reopened by order number, and its table is returned while it stays open.
    abrirPorPedido(*c_->qryConsultaLogItem, numeroPedido);
    return c_->qryConsultaLogItem->tabela();
}

namespace {

// The regional short date and long time of day as one format. Qt's long time adds the time zone
// ("t"), which the desktop's regional long time of day does not show.
QString formatoMomentoLog(const QLocale& local) {
    // The pattern removes each standalone run of t together with the spaces before it. For
    // example, "HH:mm:ss t" becomes "HH:mm:ss".
    static const QRegularExpression zona(QStringLiteral("\\s*\\bt+\\b"));
    return local.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
           local.timeFormat(QLocale::LongFormat).remove(zona).trimmed();
}

} // namespace

QString FormatarMomentoLog(const QDateTime& momento) {
    // The default locale is read on every call, so a change to it shows on the next line.
    const QLocale local;
    return local.toString(momento, formatoMomentoLog(local));
}

void TDmdBD::RegistrarLogExecucao(const QString& texto) {
    // The active record collects the bare text, without a time stamp.
    if (registroAtivo_)
        registroAtivo_->coletar(texto);
    // The local time of day costs a time-zone lookup: taken once a second, not once a line.
    const qint64 segundo = QDateTime::currentSecsSinceEpoch();
    const QLocale local;
    // The stamp is rebuilt only when the second or the default locale changes. Twenty lines logged
    // within one second share a single formatting.
    if (segundo != segundoCarimbo_ || local != localCarimbo_) {
        carimbo_ =
            FormatarMomentoLog(QDateTime::fromSecsSinceEpoch(segundo)) + QStringLiteral(": ");
        segundoCarimbo_ = segundo;
        localCarimbo_ = local;
    }
    // Listeners receive the stamped line, in the form "date time: text".
    emit linhaExecucao(carimbo_ + texto);
}
