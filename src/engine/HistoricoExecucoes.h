#pragma once

#include "engine/ExplicacaoCorte.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class TDataSource;
class TDmdBD;
class TQuery;
struct TResumoLiberacao;

// Who started a run, as the history records it.
enum class TModoExecucao { Manual, Automatico, Servico };

// The history's statements and data sources: the cut explanations and the runs with their lines
// and orders. A child of the data module, bound to the same connection.
class TDmdHistorico : public QObject {
    Q_OBJECT

public:
    explicit TDmdHistorico(QObject* dono = nullptr);

    TQuery* qryConfereExplicacao;
    TQuery* qryConfereExecucoes;
    TQuery* qryRegistraExplicacaoCorte;
    TQuery* qryRegistraExecucao;
    TQuery* qryRegistraLinhaExecucao;
    TQuery* qryRegistraPedidoExecucao;
    TQuery* qryConsultaExplicacoes;
    TQuery* qryConsultaExecucoes;
    TQuery* qryConsultaLinhasExecucao;
    TQuery* qryConsultaPedidosExecucao;

    TDataSource* dsrConsultaExecucoes;
    TDataSource* dsrConsultaLinhasExecucao;
    TDataSource* dsrConsultaPedidosExecucao;

    // Whether the tables exist, probed once per connection (nullopt: not probed yet).
    std::optional<bool> explicacao;
    std::optional<bool> execucoes;

private:
    TQuery* novaQuery(const char* nome, const QStringList& sql);
};

// Binds the history's statements to the shared connection and forgets what was probed on the
// connection before; creates the history module under the data module on first use.
void VincularHistorico(TDmdBD* dmd);

// The history module of the program's data module (nullptr before VincularHistorico).
TDmdHistorico* Historico();

// The tables of our own an older installation may lack; each probed once per connection, never
// inside a transaction (on a server a failed probe there would end the transaction).
bool ExplicacaoDisponivel();
bool HistoricoDisponivel();

// How the automatic runs of this program are recorded: the service says so at its start.
void DefinirModoAutomatico(TModoExecucao modo);
TModoExecucao ModoDaExecucao(bool automatico);
QString TextoModoExecucao(TModoExecucao modo);

// One release run as it goes: its identity, its start and the execution-log lines written
// while it lives. encerrar() keeps it in the history.
class TRegistroExecucao {
public:
    TRegistroExecucao(TModoExecucao modo, double matricula, int encontrados);
    ~TRegistroExecucao();
    TRegistroExecucao(const TRegistroExecucao&) = delete;
    TRegistroExecucao& operator=(const TRegistroExecucao&) = delete;

    const QString& id() const { return id_; }
    const QDateTime& inicio() const { return inicio_; }

    // Writes the run (its counts, its lines and, when committed, what it did to each order) in
    // a transaction of its own, after the run's own commit or rollback. `erroExecucao` is the
    // message of a run rolled back as a whole. A failure here is told in the execution log; the
    // run's outcome stands.
    void encerrar(const TResumoLiberacao& resumo, const QString& erroExecucao);

    void coletar(const QString& texto);

private:
    void gravar(const TResumoLiberacao& resumo, const QString& primeiroErro);

    QString id_;
    QDateTime inicio_;
    TModoExecucao modo_;
    double matricula_;
    int encontrados_;
    std::vector<std::pair<QDateTime, QString>> linhas_;
    bool coletando_ = true;
};

// Hands an execution-log line to the run being recorded, if any.
void ColetarLinhaExecucao(const QString& texto);

// The cut explanations of an order's item, from the last run that cut it (an order is cut once
// in practice); nullopt when this database has no explanation table.
std::optional<std::vector<TExplicacaoCorte>> ConsultarExplicacaoCorte(double numeroPedido,
                                                                      double produto);

// Opens the runs started between the two dates (newest first) and returns how many.
int ConsultarExecucoes(QDate dataInicial, QDate dataFinal);
// Opens the lines and the orders of one run.
void ConsultarDetalhesExecucao(const QString& idExecucao);
