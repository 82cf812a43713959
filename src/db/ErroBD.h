#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

// The one error type of the database layer: it carries the database's own message, which
// callers show after a lead-in of their own.
class ErroBD : public std::runtime_error {
public:
    explicit ErroBD(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// The database's own text of an error, without the driver's lead-in.
QString mensagemErroBD(const QSqlError& erro);
