#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

class QSqlError;
struct sqlite3;

// How far a database error reaches, which decides what a release run undoes because of it.
enum class TAlcanceErro {
    // The statement and its data: a constraint, a trigger's refusal, a value too large, a
    // statement cancelled for running too long (a slow trigger, a lock queue). Undoing the one
    // order that ran it leaves the session able to go on.
    Comando,
    // A lock another session held past the wait: the statement met busy data, nothing is wrong
    // with it.
    Trava,
    // The session refuses this kind of work whatever the data: a read-only session, a missing
    // permission, a full disk. Every later order would fail the same way.
    Sessao,
    // The database already ended the transaction (SQLite back in autocommit after an I/O error,
    // a lost server session): nothing of the run is left to keep.
    Transacao,
};

// The one error type of the database layer. Its message is what the operator reads: a
// Portuguese lead-in where the error is a known one, then the database's own text for the
// support desk.
class ErroBD : public std::runtime_error {
public:
    explicit ErroBD(const QString& mensagem, TAlcanceErro alcance = TAlcanceErro::Comando,
                    const QString& codigo = {})
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem), alcance_(alcance),
          codigo_(codigo) {}
    const QString& mensagem() const { return mensagem_; }
    TAlcanceErro alcance() const { return alcance_; }
    // The database's own code (SQLite's extended result code, a SQLSTATE, an ORA- number).
    const QString& codigo() const { return codigo_; }

    bool travamento() const { return alcance_ == TAlcanceErro::Trava; }

    // Something a person must put right before the program can work (a database name of no
    // known kind, a file that is not the ERP's database, a damaged file): trying again later
    // cannot help.
    static ErroBD deConfiguracao(const QString& mensagem) {
        ErroBD erro(mensagem, TAlcanceErro::Sessao);
        erro.configuracao_ = true;
        return erro;
    }
    bool configuracao() const { return configuracao_; }

    // The mark the connection held when the failing statement was sent: with statements sent
    // ahead of their answers, it tells which piece of work the error belongs to. -1 unmarked.
    qint64 etiqueta() const { return etiqueta_; }
    // The same error told in other words (a secret taken out of the database's text).
    ErroBD comMensagem(const QString& mensagem) const {
        ErroBD copia = *this;
        static_cast<std::runtime_error&>(copia) = std::runtime_error(mensagem.toStdString());
        copia.mensagem_ = mensagem;
        return copia;
    }
    ErroBD comCodigo(const QString& codigo) const {
        ErroBD copia = *this;
        copia.codigo_ = codigo;
        return copia;
    }
    ErroBD comEtiqueta(qint64 etiqueta) const {
        ErroBD copia = *this;
        copia.etiqueta_ = etiqueta;
        return copia;
    }

private:
    QString mensagem_;
    TAlcanceErro alcance_ = TAlcanceErro::Comando;
    QString codigo_;
    qint64 etiqueta_ = -1;
    bool configuracao_ = false;
};

// The database's own text of an error, without the driver's lead-in.
QString mensagemErroBD(const QSqlError& erro);

// The error a driver reported: its Portuguese lead-in, its text and its reach.
ErroBD erroDoDriver(const QSqlError& erro);

// The error Qt's ODBC driver reported, read by what it is: the ORA- number in its text where
// Oracle is behind the driver, else `estadoSql` (the SQLSTATE of the handle's diagnostic
// record); never the driver's native number, which means nothing across servers.
ErroBD erroDoOdbc(const QSqlError& erro, const QString& estadoSql);

// The error SQLite reported on `banco` for the last call; `emTransacao` is whether the caller
// had a transaction open, which SQLite may have ended on its own.
ErroBD erroDoSqlite(sqlite3* banco, bool emTransacao);

// The error of a server's SQLSTATE (or Oracle's ORA- number, with or without "ORA-") and its
// text, as erroDoDriver. Without a code, the text is recognised where it can be (a refused or
// broken connection, an ORA- number inside it).
ErroBD erroDoServidor(const QString& codigo, const QString& texto);

// A path as messages show it: a long one keeps its start and its end (the file's name), so that
// a path of any length never floods a log.
QString CaminhoParaMostrar(const QString& caminho);

// The error of SQLite's extended result code and its text, as erroDoSqlite.
ErroBD erroDoCodigoSqlite(int codigo, const QString& texto);

// Qt's own messages (a driver's "Unable to free statement", a plugin's notes) are English noise
// to an operator and to a service's log: from now on they go to the program's debug log, the
// file named by the environment variable LIBERAPEDIDOS_DEPURACAO, and nowhere when it names
// none; only Qt's critical and fatal messages still reach standard error. Each program calls it
// first thing. Returns the handler it replaced.
QtMessageHandler DesviarMensagensDoQt();
