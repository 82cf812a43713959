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
