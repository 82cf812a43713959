#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class QDateTime;
class TDataSource;
class TQuery;
class TUsuario;
struct TResumoLiberacao;

// The release engine's data module: one named statement object per statement, and the data
// sources through which the screens show the search and the release log. The routines below
// work on its one instance, DmdBD, and keep no state of their own between calls.
class TDmdBD : public QObject {
    Q_OBJECT

public:
    explicit TDmdBD(QObject* dono = nullptr);

    // Pending-order search and stock reads.
    TQuery* qryPesquisaPedidos;
    TQuery* qryPedidoPrecisaCorte;
    TQuery* qryItensPedido;
    TQuery* qryConferePedidoPendente;
    TQuery* qryConferePedidoEmUso;
    TQuery* qryEstoqueLivre;

    // Release log.
    TQuery* qryTotaisPedido;
    TQuery* qryRegistraLogPedido;
    TQuery* qryAtualizaLogPedido;
    TQuery* qryRegistraLogItem;
    TQuery* qryRegistraLogItensPedido;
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

    TDataSource* dsrPesquisaPedidos;
    TDataSource* dsrConsultaLogCabecalho;
    TDataSource* dsrConsultaLogItem;

private:
    TQuery* novaQuery(const char* nome, const QStringList& sql = {});
};

// The program's one data module, created at start-up before the main window.
extern TDmdBD* DmdBD;

// Binds every statement object of the data module to the shared connection BDWinthor.
void VincularConexao(TDmdBD* dmd);

// --- Pending-order search and stock reads ------------------------------------------------

// Fills qryPesquisaPedidos with the orders approved between the two dates (date part,
// inclusive) that are still blocked and not yet released; a filter of 0 or less filters
// nothing. Leaves the result open on its first row and returns its number of rows.
int PesquisarPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido, double codigoCliente,
                     double codigoRca);

// Whether some product of the order asks more than the stock available for release.
bool PedidoPrecisaCorte(double numeroPedido);

// The re-check of an order inside the run's transaction and its item read, sent together (one
// round trip on a server); ConferirPedido and LerItensSolicitados then collect them.
void SolicitarPedido(double numeroPedido);

struct TConferenciaPedido {
    bool pendente = false;     // still blocked with a pending approval row (and, on a server,
                               // its header now locked by the run)
    double itensRestantes = 0; // item rows with a quantity other than 0
};
TConferenciaPedido ConferirPedido();

// Whether the order is still blocked and pending but its header is held by another session
// (always false where the run locks the whole database).
bool PedidoEmUsoPorOutraSessao(double numeroPedido);

// Whether another session holds the stock row of the product in the branch, without waiting.
bool EstoqueEmUsoPorOutraSessao(const QString& filial, double produto);

// Closes a statement of one order, binds its NUMPED and opens it again.
void AbrirPorPedido(TQuery& query, double numeroPedido);

// Opens the item read of an order (qryItensPedido): items with a stock row for the order's
// branch, with prices, costs and stock figures.
void AbrirItensPedido(double numeroPedido);

// --- Release log -------------------------------------------------------------------------

// Inserts the order-log row with the header totals before the release.
void RegistrarLogPedido(double numeroPedido, double matriculaOperador);

// Writes the totals after the release and the cut flag into this run's order-log row; without
// a cut it also writes the item rows.
void AtualizarLogPedido(bool corte, double numeroPedido);

// The item-log rows of an order released without a cut, as its reservation left the stock.
void RegistrarLogItensSemCorte(double numeroPedido);

// Opens the order-log consultation; an invalid date adds no date filter, a number of 0 or less
// no filter either. Returns the number of rows.
int ConsultarLogPedidos(QDate dataInicial, QDate dataFinal, double numeroPedido,
                        double codigoCliente, double codigoRca);

// Opens the item log of one order and asks the screens to show it.
void ConsultarLogItens(double numeroPedido);

// Appends a time-stamped line to the execution log and lets the window process its events.
void RegistrarLogExecucao(const QString& texto);

// The time stamp of an execution-log line: the regional short date and time of day.
QString FormatarMomentoLog(const QDateTime& momento);

// --- Release -----------------------------------------------------------------------------

// Releases every order of the open search result in one transaction, in groups of orders each
// inside a savepoint, their writes sent as bound arrays at the group's end; a group that fails
// is undone and released again order by order, so an order whose statements fail is undone
// alone, logged as "ERRO no pedido N: ..." and left blocked and pending, and the others are
// committed (by hand, the
// failed orders are then listed in the error dialog). A stop request ends the run at the next
// order boundary, committing the finished orders. The run's summary is the last log line.
// True when the run was committed with every order through; false when some order failed (the
// others committed), when there was nothing to release, or when the run as a whole failed (the
// connection lost, a savepoint that could not be undone), was rolled back and was reported
// (error dialog by hand, "ERRO: " log line when automatic).
bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina);

// The same run, filling `resumo` with what happened to every order (empty when not committed;
// resumo.confirmado tells a commit with failed orders from a run rolled back).
bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina,
                    TResumoLiberacao& resumo);

// Runs the release of the open search result exactly as LiberarPedidos would, inside its
// transaction, and rolls it all back: nothing is written, no execution-log line, no dialog.
// An empty summary when nothing was searched. Throws ErroBD when the run cannot start or fails
// as a whole (everything is rolled back first).
TResumoLiberacao SimularLiberacao(const TUsuario& operador, double codigoRotina);

// Binds the order's NUMPED and runs the statement.
void ExecutarPorPedido(TQuery& query, double numeroPedido);
