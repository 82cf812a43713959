#pragma once

#include "db/Tabela.h"
#include "engine/HistoricoExecucoes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>

class TConexao;
class TQuery;
class TUsuario;
struct TResumoLiberacao;

// The filters of a pending-order search; a number of 0 or less filters nothing.
struct TFiltroPedidos {
    QDate dataInicial;
    QDate dataFinal;
    double numeroPedido = 0;
    double codigoCliente = 0;
    double codigoRca = 0;
};

// The filters of the release-log consultation; an invalid date adds no date filter.
using TFiltroLog = TFiltroPedidos;

// The release engine: its connection, one named statement object per statement, and the state
// of the run it is in. Whoever starts the program owns one and hands it a connection of its
// own; the screens reach it only through TExecutorMotor, on its thread. Results leave it as
// data (TTabela, TResumoLiberacao), execution-log lines and progress as signals, and failures
// as ErroBD: it shows nothing itself.
class TDmdBD : public QObject {
    Q_OBJECT

public:
    explicit TDmdBD(TConexao* conexao, QObject* dono = nullptr);
    ~TDmdBD() override;

    // The engine's connection (not owned): every statement of the engine runs on it.
    TConexao* const BDWinthor;

    // Pending-order search and stock reads.
    TQuery* qryPesquisaPedidos;
    TQuery* qryItensPedido;
    TQuery* qryConferePedidoPendente;
    TQuery* qryConferePedidoEmUso;
    TQuery* qryEstoqueLivre;
    TQuery* qryTravaItensEAprovacoes;
    TQuery* qryDescricaoProdutos;

    // Release log.
    TQuery* qryRegistraLogPedido;
    TQuery* qryAtualizaLogPedido;
    TQuery* qryRegistraLogItem;
    TQuery* qryRegistraLogItensLidos;
    TQuery* qryConsultaLogCabecalho;
    TQuery* qryConsultaLogItem;

    // Release writes.
    TQuery* qryInserePCCORTEI;
    TQuery* qryCorteItemPedido;
    TQuery* qryReservarEstoqueItem;
    TQuery* qryLiberarPedido;
    TQuery* qryLiberarItens;
    TQuery* qryMarcarComoLiberado;
    TQuery* qryAtualizarCabecalhoPedido;
    TQuery* qryDeletarItensSemQuantidade;
    TQuery* qryCancelarPedidoSemItens;

    // The cut explanations and the run history, on the same connection.
    TDmdHistorico& historico() { return *historico_; }

    // Binds every statement to the connection as it is now open (its dialect completes some
    // texts) and forgets what was probed on an earlier session.
    void VincularConexao();

    // --- Pending-order search and stock reads --------------------------------------------

    // Fills qryPesquisaPedidos with the orders approved between the two dates (date part,
    // inclusive) that are still blocked and not yet released. Returns its number of rows.
    int PesquisarPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido,
                         double codigoCliente, double codigoRca);
    int PesquisarPedidos(const TFiltroPedidos& filtro);
    // The open search result as data (empty before any search).
    TTabela pedidosPesquisados() const;

    // The re-check of an order inside the run's transaction, the lock of its items and approval
    // rows (on a server: an ErroBD of a lock at once when another session holds one) and its item
    // read, sent together (one round trip on PostgreSQL); ConferirPedido and the item read then
    // collect them.
    void SolicitarPedido(double numeroPedido);
    struct TConferenciaPedido {
        bool pendente = false;     // still blocked with a pending approval row (and, on a
                                   // server, its header now locked by the run)
        double itensRestantes = 0; // item rows with a quantity other than 0
    };
    TConferenciaPedido ConferirPedido();

    // Whether the order is still blocked and pending but its header is held by another session
    // (always false where the run locks the whole database).
    bool PedidoEmUsoPorOutraSessao(double numeroPedido);
    // Whether another session holds the stock row of the product in the branch, without
    // waiting.
    bool EstoqueEmUsoPorOutraSessao(const QString& filial, double produto);

    // The descriptions of the products (PCPRODUT.DESCRICAO) by code; a code not found is left
    // out. A statement per few hundred codes, bound.
    QHash<double, QString> DescricoesProdutos(const QList<double>& produtos);

    // --- Release log ---------------------------------------------------------------------

    // Opens the order-log consultation and returns its rows.
    TTabela ConsultarLogPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido,
                                double codigoCliente, double codigoRca);
    TTabela ConsultarLogPedidos(const TFiltroLog& filtro);
    // The item log of one order.
    TTabela ConsultarLogItens(double numeroPedido);

    // A line of the execution log: time-stamped, handed to the run being recorded, emitted.
    void RegistrarLogExecucao(const QString& texto);

    // --- Release ---------------------------------------------------------------------------

    // Releases every order of the open search result in one transaction, order by order, each
    // inside a savepoint: an order whose statements fail is undone alone, logged as "ERRO no
    // pedido N: ..." and left blocked and pending, and the others are committed. A stop request
    // ends the run at the next order boundary, committing the finished orders. The run's
    // summary is the last log line. True when the run was committed with every order through;
    // false when some order failed (the others committed), when there was nothing to release,
    // or when the run as a whole failed: then it is rolled back, resumo.erro holds why, and an
    // automatic run also logs it as "ERRO: ".
    bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina,
                        TResumoLiberacao& resumo);
    // The same run over the orders of the search result numbered in `somente` (all of them when
    // it is empty): the operator's selection.
    bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina,
                        TResumoLiberacao& resumo, const QSet<double>& somente);

    // Runs the release of the open search result exactly as LiberarPedidos would, inside its
    // transaction, and rolls it all back: nothing is written, no execution-log line. Its cut
    // items carry their products' descriptions, read afterwards. An empty summary when nothing
    // was searched. Throws ErroBD when the run cannot start or fails as a whole (everything is
    // rolled back first), or when the descriptions cannot be read.
    TResumoLiberacao SimularLiberacao(const TUsuario& operador, double codigoRotina,
                                      const QSet<double>& somente = {});

    // --- The run's context -------------------------------------------------------------------

    // A stop request, from any thread: the run in progress ends at its next order boundary.
    // Cleared when the next run or preview starts.
    void solicitarParada() { parada_ = true; }
    bool paradaSolicitada() const { return parada_; }

    // How this program's automatic runs are recorded in the history.
    void definirModoAutomatico(TModoExecucao modo) { modoAutomatico_ = modo; }
    TModoExecucao modoDaExecucao(bool automatico) const {
        return automatico ? modoAutomatico_ : TModoExecucao::Manual;
    }
    // The run that execution-log lines are kept for, or nullptr.
    void definirRegistroAtivo(TRegistroExecucao* registro) { registroAtivo_ = registro; }
    TRegistroExecucao* registroAtivo() const { return registroAtivo_; }

    // A new run or preview begins: no stop request is pending.
    void iniciarExecucao() { parada_ = false; }

signals:
    // A time-stamped execution-log line.
    void linhaExecucao(const QString& linha);
    // A release run's progress: its number of different orders, then one step per order done.
    void progressoIniciado(int maximo);
    void progressoAvancado();

private:
    TQuery* novaQuery(const char* nome, const QStringList& sql = {});
    bool falhaDaExecucao(const QString& falha, bool travamento, bool automatico,
                         TRegistroExecucao& registro, TResumoLiberacao& resumo);

    TDmdHistorico* historico_;
    std::atomic<bool> parada_{false};
    TModoExecucao modoAutomatico_ = TModoExecucao::Automatico;
    TRegistroExecucao* registroAtivo_ = nullptr;
    // A run writes thousands of lines a second: the stamp is formatted once per second.
    qint64 segundoCarimbo_ = -1;
    QString localCarimbo_;
    QString carimbo_;
};

// The time stamp of an execution-log line: the regional short date and time of day.
QString FormatarMomentoLog(const QDateTime& momento);

// The error dialog's text for the orders of a committed run that failed alone; empty when none
// did.
QString TextoPedidosComErro(const TResumoLiberacao& resumo);

// Whether the database has every column the search and the release need; a missing table or
// column is a configuration error (ErroBD::configuracao()) that names it, before anything is
// read or written. Checked once for each new session.
void ConferirColunasDaLiberacao(TConexao& conexao);
