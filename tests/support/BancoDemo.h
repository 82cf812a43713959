#pragma once

#include "db/Conexao.h"
#include "support/PastaTemporaria.h"

// A demo database written by liberapedidos-demo into a temporary folder, with BDWinthor open
// on it while this lives; the previous connection comes back afterwards.
class BancoDemo {
public:
    explicit BancoDemo(int pedidos);
    ~BancoDemo();
    BancoDemo(const BancoDemo&) = delete;
    BancoDemo& operator=(const BancoDemo&) = delete;

    QString nomeBanco() const { return QStringLiteral("sqlite:") + caminho_; }

private:
    PastaTemporaria pasta_;
    QString caminho_;
    TConexao conexao_;
    TConexao* anterior_;
};
