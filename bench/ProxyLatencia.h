#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>

class QTcpServer;

// A TCP relay on 127.0.0.1 in front of a server's port, for the benchmark: what a client sends
// is held for a fixed delay before it is passed on, so each round trip costs that delay more on
// loopback (the kernel here has no netem), and the client's round trips are counted by what it
// sends: a send that follows an answer of the server starts a new one. Answers pass at once.
//
// It runs in a thread of its own, so a client blocked on its socket in the main thread still
// gets its answers.
class ProxyLatencia {
public:
    ProxyLatencia(quint16 portaServidor, std::chrono::milliseconds atraso);
    ~ProxyLatencia();
    ProxyLatencia(const ProxyLatencia&) = delete;
    ProxyLatencia& operator=(const ProxyLatencia&) = delete;

    // The port clients connect to instead of the server's.
    quint16 porta() const { return porta_; }

    struct Contagem {
        std::atomic<long long> idas{0};
        std::atomic<long long> retidoNs{0}; // how long the first bytes of each were held
    };

    // Round trips of every client since the last zerar(), and the delay each really got (the
    // relay's timer wakes a little after the delay asked for, more on a loaded machine).
    long long idas() const { return contagem_.idas.load(); }
    double atrasoMedioMs() const {
        const long long idas = contagem_.idas.load();
        return idas ? contagem_.retidoNs.load() / 1e6 / double(idas) : 0;
    }
    void zerar() {
        contagem_.idas.store(0);
        contagem_.retidoNs.store(0);
    }

private:
    QThread linha_;
    // Both live in linha_: the object its calls run on, and the listening socket.
    QObject* contexto_ = nullptr;
    QTcpServer* servidor_ = nullptr;
    quint16 porta_ = 0;
    Contagem contagem_;
};
