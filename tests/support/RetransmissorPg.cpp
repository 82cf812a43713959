/*
 * Runs a PostgreSQL relay on a thread of its own: the constructor builds a QTcpServer there on a
 * free localhost port, blocking until it listens, and each accepted client gets a Ligacao that
 * opens its own connection to the cluster named by LP_TESTE_PG. Ligacao copies bytes both ways.
 * Connections opened before any COMMIT has been lost scan the client's stream for "UPDATE PCPEDC"
 * and then "COMMIT"; once both are seen, the server's COMMIT reply is dropped, counted in
 * perdidos_ and the client aborted. The counter is atomic because tests read it from their own
 * thread. The destructor deletes server and context on the relay thread before stopping it.
 */
#include "support/RetransmissorPg.h"

#include "support/BancoTeste.h"

#include <QHash>
#include <QHostAddress>
#include <QLocalSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

namespace {

// LP_TESTE_PG's "key=value" pairs.
QHash<QString, QString> paresDoCluster() {
    QHash<QString, QString> pares;
    // A pair without '=' maps to an empty value, and a repeated key keeps its last value.
    for (const QString& par :
         qEnvironmentVariable("LP_TESTE_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        pares.insert(par.section(QLatin1Char('='), 0, 0), par.section(QLatin1Char('='), 1));
    return pares;
}

// Looks for a text in a stream that arrives in pieces: a text cut between two pieces is found.
class Procura {
public:
    explicit Procura(QByteArray texto) : texto_(std::move(texto)) {}
    bool achou(const QByteArray& pedaco) {
        const QByteArray janela = resto_ + pedaco;
        // Keeps the last size-1 bytes so a match cut between pieces is found next time: a piece
        // ending "COM" followed by "MIT;" completes "COMMIT". The kept tail is shorter than the
        // text, so one match is never counted twice.
        resto_ = janela.right(texto_.size() - 1);
        return janela.contains(texto_);
    }

private:
    QByteArray texto_;
    QByteArray resto_;
};

// One client's connection and its own to the server. Deletes itself when either side closes.
class Ligacao : public QObject {
public:
    Ligacao(QTcpSocket* cliente, std::atomic<int>& perdidos, QObject* dono)
        : QObject(dono), cliente_(cliente), perdidos_(perdidos), intacta_(perdidos.load() > 0) {
        cliente_->setParent(this);
        const QHash<QString, QString> cluster = paresDoCluster();
        const QString host = cluster.value(QStringLiteral("host"));
        const QString porta = cluster.value(QStringLiteral("port"), QStringLiteral("5432"));
        // A local socket may connect within the call: everything is wired before it.
        if (host.startsWith(QLatin1Char('/'))) {
            auto* local = new QLocalSocket(this);
            servidor_ = local;
            ligarServidor(local);
            local->connectToServer(host + QStringLiteral("/.s.PGSQL.") + porta);
        } else {
            auto* tcp = new QTcpSocket(this);
            servidor_ = tcp;
            ligarServidor(tcp);
            tcp->connectToHost(host, porta.toUShort());
        }
        // A disconnect on either side deletes the pair; both sockets are its children and go with
        // it.
        connect(cliente_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(cliente_, &QTcpSocket::readyRead, this, &Ligacao::doCliente);
    }

private:
    template <typename Soquete> void ligarServidor(Soquete* soquete) {
        connect(soquete, &Soquete::connected, this, &Ligacao::passarPendentes);
        connect(soquete, &Soquete::disconnected, this, &QObject::deleteLater);
        connect(soquete, &QIODevice::readyRead, this, &Ligacao::doServidor);
    }

    enum class Estado { Passando, Armada, Engolindo };

    bool servidorPronto() const {
        if (auto* local = qobject_cast<QLocalSocket*>(servidor_))
            return local->state() == QLocalSocket::ConnectedState;
        // servidor_ is set to one of these two types in the constructor, so the cast holds when it
        // is not a local socket.
        return static_cast<QTcpSocket*>(servidor_)->state() == QAbstractSocket::ConnectedState;
    }

    void doCliente() {
        const QByteArray dados = cliente_->readAll();
        if (!intacta_) {
            // Both checks see the same piece, so an UPDATE and its COMMIT arriving in one packet
            // arm and engage the relay at once.
            if (estado_ == Estado::Passando && escrita_.achou(dados))
                estado_ = Estado::Armada;
            if (estado_ == Estado::Armada && commit_.achou(dados))
                estado_ = Estado::Engolindo;
        }
        // Bytes wait here until the server side connects; the connected signal then flushes them
        // through passarPendentes.
        pendentes_ += dados;
        if (servidorPronto())
            passarPendentes();
    }

    void passarPendentes() {
        servidor_->write(pendentes_);
        pendentes_.clear();
    }

    void doServidor() {
        const QByteArray dados = servidor_->readAll();
        // Until engaged, every server byte reaches the client immediately.
        if (estado_ != Estado::Engolindo) {
            cliente_->write(dados);
            cliente_->flush();
            return;
        }
        // The answer's "COMMIT" tag: the server has committed, and its answer goes nowhere.
        if (!respostaCommit_.achou(dados))
            return;
        ++perdidos_;
        cliente_->abort();
        servidor_->close();
        deleteLater();
    }

    QTcpSocket* cliente_;
    QIODevice* servidor_ = nullptr;
    std::atomic<int>& perdidos_;
    const bool intacta_;
    Estado estado_ = Estado::Passando;
    QByteArray pendentes_;
    Procura escrita_{"UPDATE PCPEDC"};
    Procura commit_{"COMMIT"};
    // The tag is matched with its terminating zero byte, as the protocol's command-complete
    // message ends it.
    Procura respostaCommit_{QByteArray("COMMIT\0", 7)};
};

} // namespace

RetransmissorPg::RetransmissorPg() {
    contexto_ = new QObject;
    contexto_->moveToThread(&linha_);
    linha_.start();
    // BlockingQueuedConnection waits until the lambda has run on the relay thread, so porta_ is
    // either the port listen picked or still 0 when checked below.
    QMetaObject::invokeMethod(
        contexto_,
        [this] {
            servidor_ = new QTcpServer;
            QObject::connect(servidor_, &QTcpServer::newConnection, servidor_, [this] {
                // nextPendingConnection gives null once drained; each Ligacao is a child of the
                // server, so deleting the server removes those still open.
                while (QTcpSocket* cliente = servidor_->nextPendingConnection())
                    new Ligacao(cliente, perdidos_, servidor_);
            });
            if (servidor_->listen(QHostAddress::LocalHost))
                porta_ = servidor_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (porta_ == 0)
        throw std::runtime_error("o retransmissor não conseguiu abrir uma porta");
}

RetransmissorPg::~RetransmissorPg() {
    QMetaObject::invokeMethod(
        contexto_,
        [this] {
            // Server and context are deleted on the thread they live on; only then is the thread
            // stopped and joined.
            delete servidor_;
            delete contexto_;
        },
        Qt::BlockingQueuedConnection);
    linha_.quit();
    linha_.wait();
}

QString RetransmissorPg::nomeBanco(const QString& banco) const {
    const QString usuario = paresDoCluster().value(QStringLiteral("user"));
    if (BackendTeste::odbc())
        return QStringLiteral("odbc:Driver={PostgreSQL Unicode};Servername=127.0.0.1;Port=%1;"
                              "Database=%2;UID=%3")
            .arg(porta_)
            .arg(banco, usuario);
    return QStringLiteral("pgsql:host=127.0.0.1 port=%1 dbname=%2 user=%3")
        .arg(porta_)
        .arg(banco, usuario);
}
