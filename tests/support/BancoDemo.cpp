/*
 * Runs liberapedidos-demo to write a demo database with the given number of orders into the
 * temporary folder, then connects to it and points BDWinthor there until the destructor puts the
 * previous pointer back.
 */
#include "support/BancoDemo.h"
#include "support/BancoTeste.h"

#include "db/ErroBD.h"

#include <QProcess>
#include <utility>

BancoDemo::BancoDemo(int pedidos) : caminho_(pasta_.filePath(QStringLiteral("demo.db"))) {
    const int saida =
        QProcess::execute(QStringLiteral(LP_BIN_DIR "/liberapedidos-demo"),
                          {QStringLiteral("--pedidos"), QString::number(pedidos), caminho_});
    if (saida != 0)
        throw ErroBD(QStringLiteral("liberapedidos-demo terminou com %1").arg(saida));
    conexao_.definirParametros(nomeBanco(), {}, {});
    conexao_.conectar();
    anterior_ = std::exchange(BDWinthor, &conexao_);
}

BancoDemo::~BancoDemo() {
    BDWinthor = anterior_;
}
