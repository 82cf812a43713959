#pragma once

#include "db/Comando.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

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
    // Makes LOTE_LINHAS, the table an INSERT reads an array's rows from, known to a connection;
    // SQLite's result code.
    static int registrarLote(sqlite3* banco);

    void vincular(int posicao, const QVariant& valor) override;
    void executar() override;
    QStringList colunas() const override;
    bool lerLinha(QVariantList& linha) override;
    int linhasAfetadas() const override;
    void encerrar() noexcept override;
    // An INSERT of one row of values runs once for all the rows, reading them from the array
    // (LOTE_LINHAS, registrarLote): each run of a statement costs SQLite more than the row it
    // writes. The rows go in in the array's order, so they get the same row numbers as one run
    // per row would give them.
    void executarLote(const std::vector<QVariantList>& colunas) override;
    void executarLote(const TColunasLote& colunas) override;
    void enviarLote(const TColunasLote& colunas) override { executarLote(colunas); }
    bool avancar() override;
    QVariant valor(int coluna) const override;
    double numero(int coluna) const override;
    QString texto(int coluna) const override;
    bool nulo(int coluna) const override;

protected:
    void liberar() noexcept override;

private:
    // Ends the run and keeps the values bound.
    void reiniciar() noexcept;
    [[noreturn]] void falhar() const;
    [[noreturn]] void falhar(const QString& mensagem) const;
    void conferir(int resultado) const;
    // The statement that inserts an array's rows at once, prepared at its first use; null for
    // any statement but an INSERT of a row of values.
    sqlite3_stmt* insercaoDoLote();
    // An array of either kind of column (QVariantList, or a pointer to a TColunaLote).
    template <typename Coluna> void executarLinhas(const std::vector<Coluna>& colunas);
    // Rows `inicio` to `inicio + quantas`, one run of the statement each.
    template <typename Coluna>
    void executarUmaAUma(const std::vector<Coluna>& colunas, qsizetype inicio, qsizetype quantas);
    // Inserts every row of `colunas` in one statement; false, with nothing of them written,
    // when the database refused one of them.
    template <typename Coluna> bool inserirLinhas(const std::vector<Coluna>& colunas);
    QVariant valorColuna(int coluna) const;
    // A date-time text as a local date-time, reused when the column read the same text lately.
    QDateTime dataHoraDaColuna(int coluna, const QString& texto) const;

    sqlite3* banco_;
    sqlite3_stmt* comando_ = nullptr;
    // An INSERT with one row of values as the INSERT of an array's rows (empty for any other
    // statement), and that statement once prepared.
    QByteArray textoDoLote_;
    sqlite3_stmt* insercaoDoLote_ = nullptr;
    int vinculados_ = 0;
    int passo_ = 0;        // the result of the last step of the run
    bool naLinha_ = false; // avancar() stands on the row of the last step
    // Each local date-time asks the C library for the time zone, which on Linux checks the
    // zone's file on disk every time; a search's order dates take a few values over its many
    // rows. A few texts kept per column, each in the place its hash gives it.
    struct DataLida {
        QString texto;
        QDateTime valor;
    };
    using DatasDaColuna = std::array<DataLida, 8>;
    mutable std::vector<DatasDaColuna> datasLidas_; // by column
};
