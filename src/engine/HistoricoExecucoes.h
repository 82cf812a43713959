#pragma once

#include "db/Tabela.h"
#include "engine/ExplicacaoCorte.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <deque>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class ErroBD;
class TConexao;
class TDmdBD;
class TQuery;
struct TLinhasLote;
struct TResumoLiberacao;

// Who started a run, as the history records it.
enum class TModoExecucao { Manual, Automatico, Servico };

// The lines and the orders of one run.
struct TDetalhesExecucao {
    TTabela linhas;
    TTabela pedidos;
};

// The history's statements: the cut explanations and the runs with their lines and orders. A
// child of the engine, on the same connection.
class TDmdHistorico : public QObject {
    Q_OBJECT

public:
    explicit TDmdHistorico(QObject* dono = nullptr);

    // Binds the statements to the connection and forgets what was probed on the one before.
    void vincular(TConexao* conexao);

    // The tables of our own an older installation may lack; each probed once per connection,
    // never inside a transaction (on a server a failed probe there would end the transaction).
    bool explicacaoDisponivel();
    bool historicoDisponivel();

    // The cut explanations of an order's item, from the last run that cut it (an order is cut
    // once in practice); nullopt when this database has no explanation table.
    std::optional<std::vector<TExplicacaoCorte>> ConsultarExplicacaoCorte(double numeroPedido,
                                                                          double produto);
    // The runs started between the two dates, newest first.
    TTabela ConsultarExecucoes(QDate dataInicial, QDate dataFinal);
    TDetalhesExecucao ConsultarDetalhesExecucao(const QString& idExecucao);

    // Whether the tables exist, probed once per connection (nullopt: not probed yet).
    std::optional<bool> explicacao;
    std::optional<bool> execucoes;

    // Sends the explanation rows of an order's cuts (TLinhasLote of the explanation insert)
    // with the run's other writes.
    void enviarExplicacoes(const TLinhasLote& explicacoes);

private:
    friend class TRegistroExecucao;

    TQuery* qryConfereExplicacao;
    TQuery* qryConfereExecucoes;
    TQuery* qryRegistraExplicacaoCorte;
    TQuery* qryRegistraExecucao;
    TQuery* qryConfereMarca;
    TQuery* qryRegistraLinhaExecucao;
    TQuery* qryRegistraPedidoExecucao;
    TQuery* qryConsultaExplicacoes;
    TQuery* qryConsultaExecucoes;
    TQuery* qryConsultaLinhasExecucao;
    TQuery* qryConsultaPedidosExecucao;

    TQuery* novaQuery(const char* nome, const QStringList& sql);
};

QString TextoModoExecucao(TModoExecucao modo);

// One release run as it goes: its identity, its start and the execution-log lines written
// while it lives. encerrar() keeps it in the history.
class TRegistroExecucao {
public:
    TRegistroExecucao(TDmdBD& dmd, TModoExecucao modo, double matricula, int encontrados);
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

    // Inside the run's transaction, just before its commit: the run's row, counts and all, so
    // that a commit whose answer never came can be told from one the database never took. A
    // database whose history cannot take the row leaves the run unmarked, not failed.
    void marcarConfirmacao(const TResumoLiberacao& resumo);
    // After `erro` ended a marked run's session: whether the run was committed all the same,
    // read on a new connection (its rollback's leftovers cleared). False when unmarked, when
    // the error left the session alive, or when no new connection could be had (`motivo` then
    // says why).
    bool confirmadaApesarDe(const ErroBD& erro, QString& motivo);

    void coletar(const QString& texto);

private:
    void gravar(const TResumoLiberacao& resumo, const QString& primeiroErro);
    void gravarCabecalho(const TResumoLiberacao& resumo, const QString& primeiroErro);
    QDateTime momentoDaLinha(size_t indice) const;
    QString textoDaLinha(size_t indice) const;

    // A line as kept until the run is written: its moment, in milliseconds from the run's
    // start, and where its text ends in `textos_`. A run of 100,000 orders keeps a few hundred
    // thousand of them, as compactly as that allows.
    struct TLinhaColetada {
        qint32 desdeInicioMs;
        quint32 fimTexto;
    };

    TDmdBD& dmd_;
    QString id_;
    QDateTime inicio_;
    // The same, in milliseconds since the epoch: a line's moment then costs no time zone.
    qint64 inicioMs_;
    TModoExecucao modo_;
    double matricula_;
    int encontrados_;
    // In blocks, not one array: an array that doubles would hold up to twice the run's lines.
    std::deque<char> textos_; // the lines' texts in UTF-8, one after the other
    std::deque<TLinhaColetada> linhas_;
    bool coletando_ = true;
    bool marcada_ = false; // its row sent inside the run's transaction
    // The local time's offset from UTC of the last second a line was written in.
    mutable qint64 segundoDoDeslocamento_ = std::numeric_limits<qint64>::min();
    mutable int deslocamentoUtc_ = 0;
};
