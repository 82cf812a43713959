#pragma once

#include "db/Comando.h"

#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

// A statement on SQLite's own interface, prepared once on the connection's own handle: Qt's
// binding and row cache would cost more than SQLite itself for the short statements the release
// runs by the thousand.
//
// Values and results keep the forms Qt's driver gives them: texts as UTF-8, whole numbers as
// qlonglong, reals as double, null as a null text, blobs as QByteArray; date-times are the
// dialect's text, written and read back as QDateTime.
class ComandoSqlite : public ComandoBD {
public:
    // `sql` is the Oracle text with positional placeholders; the dialect rewrites it.
    ComandoSqlite(TConexao& conexao, const QString& sql);
    ~ComandoSqlite() override;

    void vincular(int posicao, const QVariant& valor) override;
    void executar() override;
    QStringList colunas() const override;
    bool lerLinha(QVariantList& linha) override;
    int linhasAfetadas() const override;
    void encerrar() noexcept override;
    bool avancar() override;
    QVariant valor(int coluna) const override;
    double numero(int coluna) const override;
    bool nulo(int coluna) const override;

protected:
    void liberar() noexcept override;

private:
    [[noreturn]] void falhar() const;
    [[noreturn]] void falhar(const QString& mensagem) const;
    void conferir(int resultado) const;
    int vincularValor(int posicao, const QVariant& valor);
    QVariant valorColuna(int coluna) const;

    sqlite3* banco_;
    sqlite3_stmt* comando_ = nullptr;
    int vinculados_ = 0;
    int passo_ = 0;        // the result of the last step of the run
    bool naLinha_ = false; // avancar() stands on the row of the last step
};
