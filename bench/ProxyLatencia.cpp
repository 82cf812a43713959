#include "ProxyLatencia.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <stdexcept>

namespace {

// One client's connection and its own to the server. Deletes itself when either side closes.
class Ligacao : public QObject {
public:
    Ligacao(QTcpSocket* cliente, quint16 portaServidor, std::chrono::milliseconds atraso,
            ProxyLatencia::Contagem& contagem)
        : cliente_(cliente), servidor_(new QTcpSocket(this)), atraso_(atraso), contagem_(contagem) {
        cliente_->setParent(this);
        relogio_.start();
        entrega_.setSingleShot(true);
        entrega_.setTimerType(Qt::PreciseTimer);
        for (QTcpSocket* lado : {cliente_, servidor_}) {
            lado->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(lado, &QTcpSocket::disconnected, this, &QObject::deleteLater);
            connect(lado, &QTcpSocket::errorOccurred, this, &QObject::deleteLater);
        }
        connect(cliente_, &QTcpSocket::readyRead, this, &Ligacao::doCliente);
        connect(servidor_, &QTcpSocket::readyRead, this, &Ligacao::doServidor);
        connect(servidor_, &QTcpSocket::connected, this, &Ligacao::entregar);
        connect(&entrega_, &QTimer::timeout, this, &Ligacao::entregar);
        servidor_->connectToHost(QHostAddress::LocalHost, portaServidor);
    }

private:
    struct Trecho {
        qint64 prazoNs;
        QByteArray dados;
        qint64 chegadaNs = -1; // when the first bytes of a round trip came, else -1
    };

    // Everything the client sends in one round trip is due together, its delay after the first
    // bytes: the client writes a long segment in several pieces within microseconds, and the
    // timer's whole milliseconds would otherwise hold each later piece a millisecond more.
    void doCliente() {
        const qint64 agora = relogio_.nsecsElapsed();
        if (respondido_) {
            ++contagem_.idas;
            prazoIdaNs_ = agora + atraso_.count();
        }
        retidos_.push_back({prazoIdaNs_, cliente_->readAll(), respondido_ ? agora : -1});
        respondido_ = false;
        if (!entrega_.isActive())
            entregar();
    }

    void doServidor() {
        respondido_ = true;
        cliente_->write(servidor_->readAll());
        cliente_->flush(); // now, not at the event loop's next turn
    }

    // Passes on, in order, what is due; the timer waits for the next one.
    void entregar() {
        if (servidor_->state() != QAbstractSocket::ConnectedState)
            return;
        const qint64 agora = relogio_.nsecsElapsed();
        while (!retidos_.empty() && retidos_.front().prazoNs <= agora) {
            const Trecho& trecho = retidos_.front();
            servidor_->write(trecho.dados);
            servidor_->flush();
            if (trecho.chegadaNs >= 0)
                contagem_.retidoNs += agora - trecho.chegadaNs;
            retidos_.pop_front();
        }
        // Whole milliseconds, rounded up: nothing passes before its delay is over.
        if (!retidos_.empty())
            entrega_.start(int((retidos_.front().prazoNs - agora + 999999) / 1000000));
    }

    QTcpSocket* cliente_;
    QTcpSocket* servidor_;
    std::chrono::nanoseconds atraso_;
    ProxyLatencia::Contagem& contagem_;
    QElapsedTimer relogio_;
    QTimer entrega_;
    std::deque<Trecho> retidos_;
    bool respondido_ = true;
    qint64 prazoIdaNs_ = 0;
};

} // namespace

ProxyLatencia::ProxyLatencia(quint16 portaServidor, std::chrono::milliseconds atraso) {
    contexto_ = new QObject;
    contexto_->moveToThread(&linha_);
    linha_.start();
    QMetaObject::invokeMethod(
        contexto_,
        [&] {
            servidor_ = new QTcpServer;
            QObject::connect(servidor_, &QTcpServer::newConnection, servidor_, [=, this] {
                while (QTcpSocket* cliente = servidor_->nextPendingConnection())
                    new Ligacao(cliente, portaServidor, atraso, contagem_);
            });
            if (servidor_->listen(QHostAddress::LocalHost))
                porta_ = servidor_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (porta_ == 0)
        throw std::runtime_error("o proxy de latência não conseguiu abrir uma porta");
}

ProxyLatencia::~ProxyLatencia() {
    QMetaObject::invokeMethod(
        contexto_,
        [this] {
            delete servidor_;
            delete contexto_;
        },
        Qt::BlockingQueuedConnection);
    linha_.quit();
    linha_.wait();
}
