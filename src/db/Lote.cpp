// Statements run for many rows of values at once: what a server receives as one bound array.

#include "db/Comando.h"
#include "db/ComandoQt.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"

#include <QDateTime>
#include <QSqlDriver>
#include <algorithm>

void ComandoBD::executarLote(const std::vector<QVariantList>& colunas) {
    for (qsizetype linha = 0; linha < quantidadeLinhas(colunas); ++linha) {
        try {
            for (size_t posicao = 0; posicao < colunas.size(); ++posicao)
                vincular(int(posicao), colunas[posicao][linha]);
            executar();
        } catch (...) {
            encerrar();
            throw;
        }
        encerrar();
    }
}

void ComandoQt::executarLote(const std::vector<QVariantList>& colunas) {
    // Outside a transaction a block would be kept or undone whole, where each row of an array is
    // kept up to a refused one: row by row there, where round trips do not add up to a release.
    if (!query_.driver()->hasFeature(QSqlDriver::BatchOperations)) {
        if (conexao()->emTransacao())
            return executarEmBlocos(colunas);
        return ComandoBD::executarLote(colunas);
    }
    // Qt's driver writes a date-time its own way: each one goes as the text the session reads.
    for (size_t posicao = 0; posicao < colunas.size(); ++posicao) {
        const bool inteiros = soInteiros(colunas[posicao]);
        QVariantList valores;
        valores.reserve(colunas[posicao].size());
        for (const QVariant& valor : colunas[posicao])
            valores << (inteiros ? valorParaDriver(valor) : TConexao::valorParaBanco(valor));
        query_.bindValue(int(posicao), valores);
    }
    const bool executou = query_.execBatch();
    query_.finish();
    if (!executou)
        falhar();
}

// Qt's driver without array binding would run an array row by row, a round trip each.
void ComandoQt::executarEmBlocos(const std::vector<QVariantList>& colunas) {
    // A few dozen rows: an order's items in one block, a text of bounded size.
    constexpr qsizetype linhasPorBloco = 64;
    const qsizetype linhas = quantidadeLinhas(colunas);
    for (qsizetype inicio = 0; inicio < linhas; inicio += linhasPorBloco) {
        const qsizetype fim = std::min(linhas, inicio + linhasPorBloco);
        QSqlQuery& bloco = blocoDe(fim - inicio);
        int posicao = 0;
        for (qsizetype linha = inicio; linha < fim; ++linha)
            for (const QVariantList& coluna : colunas)
                bloco.bindValue(posicao++, valorParaDriver(coluna[linha]));
        const bool executou = bloco.exec();
        if (!executou)
            falhar(bloco);
        bloco.finish();
    }
}

QSqlQuery& ComandoQt::blocoDe(qsizetype linhas) {
    if (linhas == 1)
        return query_;
    if (linhas != linhasBloco_) {
        linhasBloco_ = 0;
        bloco_ = QSqlQuery(conexao()->banco());
        bloco_.setForwardOnly(true);
        if (!bloco_.prepare(conexao()->textoRepetido(sql_, int(linhas))))
            falhar(bloco_);
        linhasBloco_ = linhas;
    }
    return bloco_;
}

void TQuery::executarLote(const std::vector<QString>& nomes,
                          const std::vector<TColunaLote>& colunas, int linhas) {
    rodarLote(nomes, colunas, linhas, &ComandoBD::executarLote);
}

void TQuery::enviarLote(const std::vector<QString>& nomes, const std::vector<TColunaLote>& colunas,
                        int linhas) {
    rodarLote(nomes, colunas, linhas, &ComandoBD::enviarLote);
}

void TQuery::rodarLote(const std::vector<QString>& nomes, const std::vector<TColunaLote>& colunas,
                       int linhas, void (ComandoBD::*execucao)(const TColunasLote&)) {
    fechar();
    if (linhas <= 0)
        return;
    ComandoBD& comando = preparar();
    const std::vector<int>& colunaDaPosicao = colunasDoLote(nomes);
    // The values of the parameters that take no column, repeated for every row.
    std::vector<TColunaLote> fixos;
    fixos.reserve(colunaDaPosicao.size());
    TColunasLote valores;
    valores.reserve(colunaDaPosicao.size());
    for (size_t posicao = 0; posicao < colunaDaPosicao.size(); ++posicao) {
        if (colunaDaPosicao[posicao] >= 0) {
            valores.push_back(&colunas[size_t(colunaDaPosicao[posicao])]);
            continue;
        }
        const QString& nome = nomesPosicoes_[qsizetype(posicao)];
        const std::optional<TValorLote> valor = TValorLote::de(valorDoParametro(nome));
        if (!valor)
            throw ErroBD(QStringLiteral("O parâmetro :%1 tem um tipo de valor que não vai em lote")
                             .arg(nome));
        fixos.emplace_back(size_t(linhas), *valor);
        valores.push_back(&fixos.back());
    }
    comEtiqueta([&] { (comando.*execucao)(valores); });
    linhasAfetadas_ = 0;
}

// The same engine lists come back for every order: their names are matched to the statement's
// positions once, and known again by their texts' storage.
const std::vector<int>& TQuery::colunasDoLote(const std::vector<QString>& nomes) {
    const bool mesmos =
        nomes.size() == nomesDoLote_.size() &&
        std::equal(nomes.begin(), nomes.end(), nomesDoLote_.begin(),
                   [](const QString& a, const QString& b) {
                       return a.constData() == b.constData() && a.size() == b.size();
                   });
    if (mesmos && colunaDaPosicaoNoLote_.size() == size_t(nomesPosicoes_.size()))
        return colunaDaPosicaoNoLote_;
    nomesDoLote_ = nomes;
    colunaDaPosicaoNoLote_.clear();
    for (const QString& nome : nomesPosicoes_) {
        const auto achado = std::find(nomes.begin(), nomes.end(), nome);
        colunaDaPosicaoNoLote_.push_back(achado == nomes.end() ? -1 : int(achado - nomes.begin()));
    }
    return colunaDaPosicaoNoLote_;
}

const QVariant& TQuery::valorDoParametro(const QString& nome) const {
    const auto valor = std::find_if(parametros_.begin(), parametros_.end(),
                                    [&](const Parametro& p) { return p.nome == nome; });
    if (valor == parametros_.end())
        throw ErroBD(QStringLiteral("O parâmetro :%1 não recebeu valor").arg(nome));
    return valor->valor;
}
