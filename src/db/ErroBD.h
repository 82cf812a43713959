#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

// The one error type of the database layer: it carries the database's own message, which
// callers show after a lead-in of their own.
class ErroBD : public std::runtime_error {
public:
    explicit ErroBD(const QString& mensagem, bool travamento = false)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem), travamento_(travamento) {
    }
    const QString& mensagem() const { return mensagem_; }

    // The database gave up waiting for a lock that another session holds: the database is
    // busy, which says nothing about the statement or the data that met it.
    bool travamento() const { return travamento_; }

private:
    QString mensagem_;
    bool travamento_ = false;
};

// The database's own text of an error, without the driver's lead-in.
QString mensagemErroBD(const QSqlError& erro);

// The error a driver reported, with its text and whether it was a lock wait that timed out.
ErroBD erroDoDriver(const QSqlError& erro);
