#pragma once

#include "db/Tabela.h"
#include "engine/HistoricoExecucoes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class ErroBD;
class TConexao;
class TQuery;
struct TComandosMotor;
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

// The release engine: its connection, its statements (its own, none of them public), and the
// state of the run it is in. Whoever starts the program owns one and hands it a connection of
// its own; the screens reach it only through TExecutorMotor, on its thread. It keeps no result
// between calls: a search returns the orders it found, and a release or preview works on the
// orders it is given.
//
// Results leave it as data (TTabela, TResumoLiberacao), execution-log lines and progress as
// signals. Failures leave it one way only: as an ErroBD exception, carrying the database's
// message, after whatever transaction was open has been rolled back. TExecutorMotor hands that
// message to the screen's failure handler. What is not a failure of the call is in the result:
// orders of a committed run that failed alone are in its TResumoLiberacao, with their errors.
class TDmdBD : public QObject {
    Q_OBJECT

public:
    explicit TDmdBD(TConexao* conexao, QObject* dono = nullptr);
    ~TDmdBD() override;

    // The engine's connection (not owned): every statement of the engine runs on it.
    TConexao* const BDWinthor;

    // The cut explanations and the run history, on the same connection.
    TDmdHistorico& historico() { return *historico_; }

    // Binds every statement to the connection as it is now open (its dialect completes some
    // texts) and forgets what was probed on an earlier session.
    void VincularConexao();

    // --- Pending-order search and stock reads --------------------------------------------

    // The orders approved between the filter's dates (date part, inclusive) that are still
    // blocked and not yet released, one row per pending approval time: CODFILIAL, NUMPED,
    // VLTOTAL, CODCLI, CLIENTE, CODUSUR, NOME, SEM_ESTOQUE, DATA, DTLIBERAORVA, NUMCAR,
    // CODEMITENTE, by approval time, order date and order number.
    TTabela pesquisar(const TFiltroPedidos& filtro);

    // The descriptions of the products (PCPRODUT.DESCRICAO) by code; a code not found is left
    // out. A statement per few hundred codes, bound.
    QHash<double, QString> DescricoesProdutos(const QList<double>& produtos);

    // --- Release log ---------------------------------------------------------------------

    // The order-log consultation's rows.
    TTabela ConsultarLogPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido,
                                double codigoCliente, double codigoRca);
    TTabela ConsultarLogPedidos(const TFiltroLog& filtro);
    // The item log of one order.
    TTabela ConsultarLogItens(double numeroPedido);

    // A line of the execution log: time-stamped, handed to the run being recorded, emitted.
    void RegistrarLogExecucao(const QString& texto);

    // --- Release ---------------------------------------------------------------------------

    // Who runs a release or a preview: the operator recorded as acting user (Matricula), the
    // routine code, and whether it is an automatic run (recorded and reported as such).
    struct TExecutante {
        const TUsuario& operador;
        double codigoRotina = 0;
        bool automatico = false;
    };

    // Releases `pedidos` (rows as pesquisar returns them, taken with fewer items lacking stock
    // first, then in their order) in one transaction, order by order, each inside a savepoint: an
    // order whose statements fail is undone alone, logged as "ERRO no pedido N: ..." and left
    // blocked and pending, and the others are committed. A stop request ends the run at the next
    // order boundary, committing the finished orders. The run's summary is the last log line and
    // the result: confirmado, every order's outcome, interrompido after a stop. No rows: an empty
    // result, nothing done. A run that fails as a whole is rolled back, kept in the history and
    // (automatic) logged as "ERRO: ", then thrown as ErroBD. The rows are let go of as the run
    // starts: a caller that keeps none moves them in.
    TResumoLiberacao liberar(TTabela pedidos, const TExecutante& executante);

    // Runs the release of `pedidos` exactly as liberar would, inside its transaction, and rolls
    // it all back: nothing is written, no execution-log line. Its cut items carry their
    // products' descriptions, read afterwards. Throws ErroBD as liberar does (everything rolled
    // back first), or when the descriptions cannot be read.
    TResumoLiberacao simular(const TTabela& pedidos, const TExecutante& executante);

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
    friend TComandosMotor& ComandosDoMotor(TDmdBD& dmd);

    TQuery* novaQuery(const char* nome, const QStringList& sql = {});
    [[noreturn]] void falhaDaExecucao(const ErroBD& falha, bool automatico,
                                      TRegistroExecucao& registro);

    std::unique_ptr<TComandosMotor> c_;
    TDmdHistorico* historico_;
    std::atomic<bool> parada_{false};
    TModoExecucao modoAutomatico_ = TModoExecucao::Automatico;
    TRegistroExecucao* registroAtivo_ = nullptr;
    // A run writes thousands of lines a second: the stamp is formatted once per second.
    qint64 segundoCarimbo_ = -1;
    QLocale localCarimbo_;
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
