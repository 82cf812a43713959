#pragma once

#include <QString>
#include <QThread>
#include <atomic>

class QObject;
class QTcpServer;

// A TCP relay on 127.0.0.1 in front of the test cluster (its Unix socket or its TCP port, as
// LP_TESTE_PG names it), for faults a network makes and a server does not: once the client has
// sent "UPDATE PCPEDC" and then "COMMIT", the server's answer to the COMMIT is swallowed and
// the client's connection dropped. The server has committed by then; the client only sees its
// connection lost. Later connections pass untouched.
//
// It runs in a thread of its own, so a client blocked on its socket still has a relay.
class RetransmissorPg {
public:
    RetransmissorPg();
    ~RetransmissorPg();
    RetransmissorPg(const RetransmissorPg&) = delete;
    RetransmissorPg& operator=(const RetransmissorPg&) = delete;

    // The program's name of database `banco` reached through the relay, by the backend the
    // tests run on (libpq's text, or PostgreSQL's ODBC driver).
    QString nomeBanco(const QString& banco) const;

    // How many COMMIT answers were swallowed.
    int commitsPerdidos() const { return perdidos_.load(); }

private:
    QThread linha_;
    QObject* contexto_ = nullptr;
    QTcpServer* servidor_ = nullptr;
    quint16 porta_ = 0;
    std::atomic<int> perdidos_{0};
};
