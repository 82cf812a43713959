#pragma once

#include "db/ValorLote.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TConexao;

// One statement prepared on a connection, run any number of times with values by position.
//
// The connection knows every statement prepared on it and releases them all before it closes
// (a reconnection, or the connection's end, whatever else is still alive): an embedded
// database would not close with a statement left open. The object itself stays with its
// owner, no longer valid, until the owner prepares the text again.
//
// A run: vincular() each position, executar(), then colunas() and lerLinha() until it returns
// false; encerrar() always ends it, success or failure, so no run keeps a lock or a value past
// its end (a pending read would block the transaction's COMMIT on SQLite).
class ComandoBD {
public:
    // The kind that fits the connection: SQLite's own interface on the embedded database, libpq
    // on PostgreSQL, Qt's drivers on the others. `sql` has positional "?" placeholders. Throws
    // ErroBD.
    static std::unique_ptr<ComandoBD> preparar(TConexao& conexao, const QString& sql);

    virtual ~ComandoBD();
    ComandoBD(const ComandoBD&) = delete;
    ComandoBD& operator=(const ComandoBD&) = delete;

    // False once the connection has closed: the statement is gone.
    bool valido() const { return conexao_ != nullptr; }

    // Positions count from 0. Throws ErroBD, as do executar() and lerLinha().
    virtual void vincular(int posicao, const QVariant& valor) = 0;
    virtual void executar() = 0;
    virtual QStringList colunas() const = 0;
    // Appends the next row's values to `linha`; false when there is none left.
    virtual bool lerLinha(QVariantList& linha) = 0;
    virtual int linhasAfetadas() const = 0;
    virtual void encerrar() noexcept = 0;

    // Rows one at a time, read where they stand: after executar(), avancar() moves to the next
    // row (false when none is left) and valor() and numero() read its columns. By default
    // through lerLinha(); a driver with a cursor of its own reads it without copying the row.
    virtual bool avancar();
    virtual QVariant valor(int coluna) const;
    // The column as a number: whole numbers and reals as they are, null as 0, anything else as
    // TQuery::comoDouble() reads it.
    virtual double numero(int coluna) const;
    // The column as TQuery::comoTexto() reads it.
    virtual QString texto(int coluna) const;
    virtual bool nulo(int coluna) const;
    // Runs the statement once per row of `colunas` (one list of values per position, all of one
    // length), each run ended; by default one run after the other.
    virtual void executarLote(const std::vector<QVariantList>& colunas);

    // The same runs without waiting for their answers, where the connection sends statements
    // ahead (an error then comes at a later wait, marked); by default they wait.
    virtual void enviar() { executar(); }
    virtual void enviarLote(const std::vector<QVariantList>& colunas) { executarLote(colunas); }
    // The same with typed values; by default as variants.
    virtual void executarLote(const TColunasLote& colunas) { executarLote(comoVariantes(colunas)); }
    virtual void enviarLote(const TColunasLote& colunas) { enviarLote(comoVariantes(colunas)); }
    // Sends a read ahead with the values bound; the next executar() with the same values collects
    // its rows. By default nothing: executar() runs it.
    virtual void solicitar() {}

    // What every driver sends as NULL: besides a null variant, a null text or blob and an invalid
    // date or time (an empty text would otherwise compare as a value).
    static bool valorNulo(const QVariant& valor);
    // Whether a double is a whole number of at most 2^53, beyond which a double no longer holds
    // every whole number: what a driver may send as an integer.
    static bool inteiroExato(double numero);

protected:
    explicit ComandoBD(TConexao& conexao);
    TConexao* conexao() const { return conexao_; }

    // Frees the database's statement; the connection calls it once, as it closes.
    virtual void liberar() noexcept = 0;

private:
    friend class TConexao;
    void descartar() noexcept;

    TConexao* conexao_;
    QVariantList linhaAtual_; // the row avancar() read, by default
};
