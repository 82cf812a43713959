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
    // The driver's array binding: one round trip on Oracle.
    void executarLote(const std::vector<QVariantList>& colunas) override;

protected:
    void liberar() noexcept override;

private:
    [[noreturn]] void falhar() const;

    QSqlQuery query_;
    int quantidadeColunas_ = 0;
};
