#pragma once

#include "engine/uDmdBD.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class TConexao;

// The engine on a thread of its own, with a connection of its own to the screens' database (on
// SQLite a handle of its own on the same file, on a server a session of its own), so the window
// never waits for the database: it asks for work, goes on answering the operator, and hears the
// result, the execution-log lines and the progress as they come. Work runs one piece at a time,
// in the order asked. A session lost on the way is opened again at the next piece of work.
//
// A release on SQLite writes thousands of log lines and finishes thousands of orders a second:
// were each one a message to the window's thread, the window would spend the run working through
// them, blind to the operator's clicks. They are gathered on the engine's thread instead and
// handed over in batches a few times a second, and all of them before the answer of the work.
class TExecutorMotor : public QObject {
    Q_OBJECT

public:
    // `modelo` is the screens' connection, whose database, user and password the engine's own
    // connection takes.
    explicit TExecutorMotor(const TConexao& modelo, QObject* dono = nullptr);
    // Waits for the piece of work in progress, then closes the engine's connection.
    ~TExecutorMotor() override;
    TExecutorMotor(const TExecutorMotor&) = delete;
    TExecutorMotor& operator=(const TExecutorMotor&) = delete;

    // Runs `trabalho` on the engine's thread; then `aoConcluir` with its result, or `aoFalhar`
    // with the database's message, on the thread of `contexto` (nothing when `contexto` is gone
    // by then). A stop request made before the work starts is forgotten when it starts.
    template <typename Resultado>
    void pedir(std::function<Resultado(TDmdBD&)> trabalho, QObject* contexto,
               std::function<void(Resultado)> aoConcluir,
               std::function<void(const QString&)> aoFalhar) {
        auto resultado = std::make_shared<Resultado>();
        enfileirar(
            [trabalho = std::move(trabalho), resultado](TDmdBD& dmd) {
                *resultado = trabalho(dmd);
            },
            contexto,
            [aoConcluir = std::move(aoConcluir), resultado] { aoConcluir(std::move(*resultado)); },
            std::move(aoFalhar));
    }

    // The engine itself, for what must run on its thread while it works: a test that holds a run
    // at a given point connects to its signals directly.
    TDmdBD& motor() { return *dmd_; }

    // Work is asked for and its answer has not come yet.
    bool ocupado() const { return pendentes_ > 0; }
    // The run in progress ends at its next order boundary, keeping the orders it finished.
    void solicitarParada();

    // How often the engine's news reach the window while it works.
    static constexpr int intervaloNovidadesMs = 100;

signals:
    // From the engine, in batches: the time-stamped execution-log lines written since the last
    // batch, in order.
    void linhasExecucao(const QStringList& linhas);
    // A release run's progress: the orders done out of its number of orders (a new run starts at
    // 0).
    void progressoAlterado(int feitos, int maximo);
    // A piece of work has ended: its answer is about to be handled (before any dialog it opens).
    void trabalhoConcluido();
    // The last answer asked for has come.
    void ocioso();

private:
    void enfileirar(std::function<void(TDmdBD&)> trabalho, QObject* contexto,
                    std::function<void()> aoConcluir, std::function<void(const QString&)> aoFalhar);
    // On the engine's thread: the engine, its connection opened (again) when it is not.
    TDmdBD& motorPronto();
    // The engine's signals, on its thread, gathered for the next batch.
    void reunirNovidades();
    // On this thread: what the engine told since the last batch, passed on.
    void entregarNovidades();

    // What the engine told and the window has not heard yet; guarded by mutexNovidades_.
    struct TNovidades {
        QStringList linhas;
        int feitos = 0;
        int maximo = 0;
        bool progresso = false; // the progress changed
    };

    QThread thread_;
    QObject* noThread_; // lives on thread_: work is queued to it
    // Created here, used only on thread_ (the connection opens there at the first work).
    std::unique_ptr<TConexao> conexao_;
    std::unique_ptr<TDmdBD> dmd_;
    std::atomic<int> pendentes_{0};
    bool reconectar_ = false; // on thread_
    QMutex mutexNovidades_;
    TNovidades novidades_;
    QTimer entregaNovidades_;
};
