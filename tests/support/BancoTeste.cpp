#include "support/BancoTeste.h"

#include "db/Conexao.h"
#include "db/Esquema.h"
#include "db/Query.h"

BancoTeste::BancoTeste(const QString& fixture) {
    caminho_ = pasta_.filePath(QStringLiteral("teste.db"));
    Esquema::criarBancoSqlite(caminho_);
    if (!fixture.isEmpty())
        executar(fixture);
    anterior_ = BDWinthor;
    conexao_ = new TConexao(QStringLiteral("BDWinthor"));
    BDWinthor = conexao_;
    conexao_->definirParametros(nomeBanco(), QString(), QString());
    conexao_->conectar();
}

BancoTeste::~BancoTeste() {
    BDWinthor = anterior_;
    delete conexao_;
}

void BancoTeste::executar(const QString& script) const {
    Esquema::executarScriptSqlite(caminho_, script);
}

QStringList BancoTeste::linhas(const QString& sql) const {
    TQuery query(nullptr, conexao_);
    query.definirSQL(sql);
    query.abrir();
    QStringList resultado;
    for (query.primeiro(); !query.fim(); query.proximo()) {
        QStringList colunas;
        for (int i = 0; i < query.colunas().size(); ++i) {
            const QVariant v = query.valor(query.linhaAtual(), i);
            colunas << (v.isNull() ? QStringLiteral("NULL") : TQuery::comoTexto(v));
        }
        resultado << colunas.join(QLatin1Char('|'));
    }
    return resultado;
}

QVariant BancoTeste::valor(const QString& sql) const {
    TQuery query(nullptr, conexao_);
    query.definirSQL(sql);
    query.abrir();
    return query.fim() ? QVariant() : query.valor(0, 0);
}
