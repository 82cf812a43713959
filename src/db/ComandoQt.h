#pragma once

#include "db/Comando.h"

#include <QSqlQuery>

// A statement through Qt's drivers (Oracle, PostgreSQL, ODBC), forward only.
class ComandoQt : public ComandoBD {
public:
    ComandoQt(TConexao& conexao, const QString& sql);
    ~ComandoQt() override = default;

    void vincular(int posicao, const QVariant& valor) override;
    void executar() override;
    QStringList colunas() const override;
    bool lerLinha(QVariantList& linha) override;
    int linhasAfetadas() const override;
    void encerrar() noexcept override;
    // The driver's array binding where it has one (Qt's Oracle driver): one round trip. Where
    // it has none (ODBC), blocks of rows each sent as one text that repeats the statement.
    void executarLote(const std::vector<QVariantList>& colunas) override;

protected:
    void liberar() noexcept override;

private:
    // PostgreSQL's ODBC driver sends a double as a float8, and a numeric key compared with a
    // float8 is converted row by row, out of reach of its index: a whole number goes as an
    // integer, which the server compares with the key as it stands (Oracle's NUMBER alike).
    static QVariant valorParaDriver(const QVariant& valor);
    // Whether every number of an array column is whole: an array is bound with one type per
    // column, and a fraction bound as an integer would be cut.
    static bool soInteiros(const QVariantList& valores);
    [[noreturn]] void falhar() const;
    [[noreturn]] void falhar(const QSqlQuery& query) const;
    void executarEmBlocos(const std::vector<QVariantList>& colunas);
    QSqlQuery& blocoDe(qsizetype linhas);

    QString sql_;
    QSqlQuery query_;
    // The statement repeated for a block of `linhasBloco_` rows, kept while blocks keep that size.
    QSqlQuery bloco_;
    qsizetype linhasBloco_ = 0;
    int quantidadeColunas_ = 0;
};
