#include "engine/ExecutorMotor.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"

#include <QMetaObject>
#include <utility>

TExecutorMotor::TExecutorMotor(const TConexao& modelo, QObject* dono)
    : QObject(dono), noThread_(new QObject),
      conexao_(std::make_unique<TConexao>(QStringLiteral("MotorLiberacao"))),
      dmd_(std::make_unique<TDmdBD>(conexao_.get())) {
    conexao_->copiarParametros(modelo);
    thread_.setObjectName(QStringLiteral("MotorLiberacao"));
    noThread_->moveToThread(&thread_);
    dmd_->moveToThread(&thread_);
    reunirNovidades();
    entregaNovidades_.setInterval(intervaloNovidadesMs);
    connect(&entregaNovidades_, &QTimer::timeout, this, &TExecutorMotor::entregarNovidades);
    thread_.start();
}

TExecutorMotor::~TExecutorMotor() {
    // The engine and its connection go on the thread that used them (a server's session belongs
    // to the thread that opened it), after the work already asked for; then that thread ends on
    // its own. Nothing here waits on the thread's event loop: a thread already gone leaves them to
    // the members' destructors.
    if (thread_.isRunning())
        QMetaObject::invokeMethod(noThread_, [this] {
            dmd_.reset();
            conexao_->desconectar();
            conexao_.reset();
            std::exchange(noThread_, nullptr)->deleteLater();
            thread_.quit();
        });
    thread_.wait();
    delete noThread_;
}

void TExecutorMotor::solicitarParada() {
    dmd_->solicitarParada();
}

void TExecutorMotor::reunirNovidades() {
    TDmdBD* dmd = dmd_.get();
    connect(
        dmd, &TDmdBD::linhaExecucao, dmd,
        [this](const QString& linha) {
            const QMutexLocker trava(&mutexNovidades_);
            novidades_.linhas << linha;
        },
        Qt::DirectConnection);
    connect(
        dmd, &TDmdBD::progressoIniciado, dmd,
        [this](int maximo) {
            const QMutexLocker trava(&mutexNovidades_);
            novidades_.feitos = 0;
            novidades_.maximo = maximo;
            novidades_.progresso = true;
        },
        Qt::DirectConnection);
    connect(
        dmd, &TDmdBD::progressoAvancado, dmd,
        [this] {
            const QMutexLocker trava(&mutexNovidades_);
            ++novidades_.feitos;
            novidades_.progresso = true;
        },
        Qt::DirectConnection);
}

void TExecutorMotor::entregarNovidades() {
    QStringList linhas;
    int feitos = 0;
    int maximo = 0;
    bool progresso = false;
    {
        const QMutexLocker trava(&mutexNovidades_);
        linhas.swap(novidades_.linhas);
        feitos = novidades_.feitos;
        maximo = novidades_.maximo;
        progresso = std::exchange(novidades_.progresso, false);
    }
    if (!linhas.isEmpty())
        emit linhasExecucao(linhas);
    if (progresso)
        emit progressoAlterado(feitos, maximo);
}

void TExecutorMotor::enfileirar(std::function<void(TDmdBD&)> trabalho, QObject* contexto,
                                std::function<void()> aoConcluir,
                                std::function<void(const QString&)> aoFalhar) {
    if (pendentes_++ == 0)
        entregaNovidades_.start();
    QPointer<QObject> destino(contexto);
    QMetaObject::invokeMethod(noThread_, [this, trabalho = std::move(trabalho), destino,
                                          aoConcluir = std::move(aoConcluir),
                                          aoFalhar = std::move(aoFalhar)] {
        std::function<void()> resposta;
        // A stop asked for before this work starts was meant for the work before it.
        dmd_->iniciarExecucao();
        try {
            trabalho(motorPronto());
            resposta = aoConcluir;
        } catch (const ErroBD& erro) {
            reconectar_ =
                erro.alcance() == TAlcanceErro::Sessao || erro.alcance() == TAlcanceErro::Transacao;
            resposta = [aoFalhar, mensagem = erro.mensagem()] { aoFalhar(mensagem); };
        } catch (const std::exception& erro) {
            resposta = [aoFalhar, mensagem = QString::fromUtf8(erro.what())] {
                aoFalhar(mensagem);
            };
        }
        QMetaObject::invokeMethod(this, [this, destino, resposta = std::move(resposta)] {
            // Counted as answered before the answer is handled: handling it may open a dialog
            // that asks the engine for more. The window has heard every line of the work first.
            entregarNovidades();
            if (--pendentes_ == 0)
                entregaNovidades_.stop();
            emit trabalhoConcluido();
            // A handler that throws still leaves the executor idle for whoever waits on it
            // (closing the window does); the error goes on to the application's error box.
            try {
                if (destino)
                    resposta();
            } catch (...) {
                if (pendentes_ == 0)
                    emit ocioso();
                throw;
            }
            if (pendentes_ == 0)
                emit ocioso();
        });
    });
}

TDmdBD& TExecutorMotor::motorPronto() {
    if (reconectar_ || !conexao_->conectado()) {
        reconectar_ = false;
        conexao_->reconectar();
        dmd_->VincularConexao();
    }
    return *dmd_;
}
