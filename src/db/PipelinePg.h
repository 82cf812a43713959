#pragma once

#include "db/ErroBD.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// The answer a read sent ahead waits for. The statement that sent it and the pipeline share it,
// so a statement that goes before its answer arrives leaves nothing dangling.
struct RespostaPg {
    enum class Estado { Aguardando, Chegou, Descartada };
    Estado estado = Estado::Aguardando;
    std::shared_ptr<pg_result> resultado;
};

// The values of one run of a prepared statement, as libpq sends them: text, or null.
struct ValoresPg {
    std::vector<QByteArray> textos;
    std::vector<bool> nulos;
    bool operator==(const ValoresPg&) const = default;
};

// Every statement of a PostgreSQL session goes through here, on the connection Qt's driver
// opened, kept in libpq's pipeline mode from the end of the session's set-up to its close.
//
// Inside a transaction, statements are only queued (libpq buffers them); a wait (a read that is
// needed now, sincronizar(), a commit) sends everything queued with one Sync and reads every
// answer up to it: the server runs the statements in the order sent, so a read sees every
// write sent before it, and a whole order travels in one round trip. After the first error of
// such a segment the server skips the rest up to the Sync: the first error is the one thrown,
// carrying the mark its statement was sent under; the skipped ones are dropped.
//
// Outside a transaction each statement waits for its own answer, so each one commits on its
// own as it would without the pipeline (an implicit transaction spans a whole segment).
class PipelinePg {
public:
    // Takes the connection into pipeline mode. Throws ErroBD.
    explicit PipelinePg(pg_conn* conexao);
    // The same on the connection of Qt's driver, given its handle (QSqlDriver::handle()).
    static std::unique_ptr<PipelinePg> doDriver(const QVariant& handle);
    ~PipelinePg();
    PipelinePg(const PipelinePg&) = delete;
    PipelinePg& operator=(const PipelinePg&) = delete;

    bool emTransacao() const { return emTransacao_; }

    // The name of the server's statement for `sql`, preparing it (queued) the first time. The
    // program's texts are fixed (values are always bound), so the set of names stays small and
    // none is ever deallocated.
    QByteArray preparado(const QByteArray& sql, qint64 etiqueta);

    // Queues one run of a prepared statement; its answer goes to `resposta` (nullptr: only an
    // error matters).
    void enviar(const QByteArray& nome, const ValoresPg& valores, qint64 etiqueta,
                std::shared_ptr<RespostaPg> resposta = {});
    // Queues a statement without values (transaction control, session settings).
    void enviarTexto(const QByteArray& sql, qint64 etiqueta,
                     std::shared_ptr<RespostaPg> resposta = {});
    // Sends what is queued and reads every answer; throws the first error among them.
    void sincronizar();

    // Transaction control; confirmar() and desfazer() synchronise first. desfazer() answers
    // whether the server took the ROLLBACK (false: the session is lost or unusable).
    void iniciarTransacao(qint64 etiqueta);
    void confirmar();
    bool desfazer() noexcept;

    // How many times the program waited for the server (a Sync and its answers) since the
    // session opened.
    qint64 esperas() const { return esperas_; }

private:
    struct Pendente {
        enum class Tipo { Preparo, Comando, Sincronia } tipo;
        qint64 etiqueta = -1;
        std::shared_ptr<RespostaPg> resposta;
        QByteArray preparo; // the text of a Preparo, so a failed one is forgotten
    };

    void conferirSessao() const;
    void conferirEnvio(int enviou);
    void enfileirar(Pendente pendente);
    void tratar(Pendente& pendente, pg_result* resultado);
    [[noreturn]] void perderSessao(const ErroBD& erro);
    void lerAteSincronia();

    pg_conn* conexao_;
    bool emTransacao_ = false;
    bool perdida_ = false;
    qint64 esperas_ = 0;
    int semSincronia_ = 0;
    int proximoNome_ = 0;
    std::deque<Pendente> fila_;
    std::optional<ErroBD> primeiroErro_;
    // The server's statement of each text prepared on the session (or queued to be).
    QHash<QByteArray, QByteArray> preparados_;
};
