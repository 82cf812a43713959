/*
 * Copies an SQLite file into a server database. copiarBancoSqlite opens both connections, lists
 * the source tables by name, and copiarTabela reads each with SELECT * and writes its rows through
 * enviar in multi-row INSERTs of up to linhasPorComando rows. Every write goes through one
 * destination transaction, which is rolled back and the error rethrown on ErroBD.
 */
#include "CopiaBanco.h"

#include "db/Comando.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"

#include <QUuid>
#include <memory>

namespace {

// Rows sent per INSERT: one round trip per row would cost more than the rows themselves.
constexpr int linhasPorComando = 200;

QStringList tabelas(TConexao& origem) {
    auto lista = ComandoBD::preparar(origem, QStringLiteral("SELECT name FROM sqlite_master "
                                                            "WHERE type = 'table' ORDER BY name"));
    lista->executar();
    QStringList nomes;
    QVariantList linha;
    while (lista->lerLinha(linha))
        nomes << std::exchange(linha, {}).value(0).toString();
    lista->encerrar();
    return nomes;
}

QString insercao(const QString& tabela, const QStringList& colunas, int linhas) {
    const QString umaLinha =
        QLatin1Char('(') + QStringList(colunas.size(), QStringLiteral("?")).join(',') + ')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(tabela, colunas.join(','), QStringList(linhas, umaLinha).join(','));
}

void enviar(TConexao& destino, const QString& tabela, const QStringList& colunas,
            const QVariantList& valores) {
    // Values are laid out row after row, so 21 values over 3 columns give 7 rows, with 21
    // placeholders bound in order.
    const int linhas = int(valores.size() / colunas.size());
    auto comando = ComandoBD::preparar(destino, insercao(tabela, colunas, linhas));
    for (int i = 0; i < valores.size(); ++i)
        comando->vincular(i, valores[i]);
    comando->executar();
    comando->encerrar();
}

void copiarTabela(TConexao& origem, TConexao& destino, const QString& tabela) {
    auto leitura = ComandoBD::preparar(origem, QStringLiteral("SELECT * FROM %1").arg(tabela));
    leitura->executar();
    const QStringList colunas = leitura->colunas();
    QVariantList lote;
    while (leitura->lerLinha(lote)) {
        // The batch is a flat list of values, so with 5 columns it is sent once it holds 1000 of
        // them.
        if (lote.size() == linhasPorComando * colunas.size())
            enviar(destino, tabela, colunas, std::exchange(lote, {}));
    }
    leitura->encerrar();
    // The remainder is under one full batch; an empty table sends no INSERT at all.
    if (!lote.isEmpty())
        enviar(destino, tabela, colunas, lote);
}

} // namespace

void copiarBancoSqlite(const QString& arquivoSqlite, const QString& destino) {
    // The suffix gives each call's two connections names of their own.
    const QString sufixo = QUuid::createUuid().toString(QUuid::Id128);
    TConexao origem(QStringLiteral("origem") + sufixo);
    origem.definirParametros(QStringLiteral("sqlite:") + arquivoSqlite, {}, {});
    origem.conectar();
    TConexao servidor(QStringLiteral("destino") + sufixo);
    servidor.definirParametros(destino, {}, {});
    servidor.conectar();
    servidor.iniciarTransacao();
    try {
        for (const QString& tabela : tabelas(origem))
            copiarTabela(origem, servidor, tabela);
        servidor.confirmar();
    } catch (const ErroBD&) {
        servidor.desfazer();
        throw;
    }
}
