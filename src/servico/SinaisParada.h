#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a stop request. The handler only sets a flag and writes a
// byte to a pipe (both safe in a signal handler); the pipe wakes the event loop, which then
// emits paradaPedida. Nothing is interrupted: whoever runs reads the flag when it suits it.
// One instance at a time; the default handlers come back when it is destroyed.
class TSinaisParada : public QObject {
    Q_OBJECT

public:
    explicit TSinaisParada(QObject* dono = nullptr);
    ~TSinaisParada() override;

    static bool paradaSolicitada();

signals:
    void paradaPedida();

private:
    void lerPipe();

    QSocketNotifier* notificador_ = nullptr;
};
