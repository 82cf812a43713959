#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class TConexao;

// A fresh SQLite file per test, built from the shipped schema plus a small fixture, with
// BDWinthor open on it. Assertions read the database afterwards through consultar().
class BancoTeste {
public:
    explicit BancoTeste(const QString& fixture = {});
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    const QString& caminho() const { return caminho_; }
    QString nomeBanco() const { return QStringLiteral("sqlite:") + caminho_; }

    // Runs a script on the file through a separate handle (fixtures, triggers).
    void executar(const QString& script) const;

    // The first column of the first row of a query, or an invalid value when no row.
    QVariant valor(const QString& sql) const;
    // Every row of a query, each as its columns joined by '|' (null as "NULL").
    QStringList linhas(const QString& sql) const;

private:
    QTemporaryDir pasta_;
    QString caminho_;
    TConexao* anterior_ = nullptr;
    TConexao* conexao_ = nullptr;
};
