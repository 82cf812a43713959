// Statements run for many rows of values at once: what a server receives as one bound array.

#include "db/Comando.h"
#include "db/ComandoQt.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"

#include <QDateTime>
#include <QSqlDriver>
#include <algorithm>

namespace {

qsizetype quantidadeLinhas(const std::vector<QVariantList>& colunas) {
    return colunas.empty() ? 0 : colunas.front().size();
}

// The values of an array as single values are bound (paramTexto, paramData): an empty text is
// NULL, as Oracle reads it, and a day is a date-time at midnight. The list is copied only when a
// value changes.
QVariantList comoParametros(const QVariantList& valores) {
    QVariantList convertidos = valores;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const QVariant& valor = valores[i];
        if (valor.typeId() == QMetaType::QString && !valor.isNull() && valor.toString().isEmpty())
            convertidos[i] = QVariant(QMetaType(QMetaType::QString));
        else if (valor.typeId() == QMetaType::QDate)
            convertidos[i] = QDateTime(valor.toDate(), QTime(0, 0));
    }
    return convertidos;
}

} // namespace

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
        QVariantList valores;
        valores.reserve(colunas[posicao].size());
        for (const QVariant& valor : colunas[posicao])
            valores << TConexao::valorParaBanco(valor);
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
                bloco.bindValue(posicao++, TConexao::valorParaBanco(coluna[linha]));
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

void TQuery::enviarLote(const QHash<QString, QVariantList>& colunas, int linhas) {
    rodarLote(
        [&](const QString& nome) {
            const auto coluna = colunas.constFind(nome);
            return coluna == colunas.constEnd() ? nullptr : &*coluna;
        },
        linhas, &ComandoBD::enviarLote);
}

void TQuery::enviarLote(const std::vector<QString>& nomes, const std::vector<QVariantList>& colunas,
                        int linhas) {
    rodarLote(
        [&](const QString& nome) -> const QVariantList* {
            const auto achado = std::find(nomes.begin(), nomes.end(), nome);
            return achado == nomes.end() ? nullptr : &colunas[size_t(achado - nomes.begin())];
        },
        linhas, &ComandoBD::enviarLote);
}

void TQuery::executarLote(const QHash<QString, QVariantList>& colunas, int linhas) {
    rodarLote(
        [&](const QString& nome) {
            const auto coluna = colunas.constFind(nome);
            return coluna == colunas.constEnd() ? nullptr : &*coluna;
        },
        linhas, &ComandoBD::executarLote);
}

void TQuery::rodarLote(const std::function<const QVariantList*(const QString&)>& colunaDe,
                       int linhas, void (ComandoBD::*execucao)(const std::vector<QVariantList>&)) {
    fechar();
    if (linhas <= 0)
        return;
    ComandoBD& comando = preparar();
    std::vector<QVariantList> valores;
    valores.reserve(size_t(nomesPosicoes_.size()));
    for (const QString& nome : nomesPosicoes_) {
        if (const QVariantList* coluna = colunaDe(nome)) {
            valores.push_back(comoParametros(*coluna));
            continue;
        }
        const auto valor = std::find_if(parametros_.begin(), parametros_.end(),
                                        [&](const Parametro& p) { return p.nome == nome; });
        if (valor == parametros_.end())
            throw ErroBD(QStringLiteral("O parâmetro :%1 não recebeu valor").arg(nome));
        valores.push_back(QVariantList(linhas, valor->valor));
    }
    comEtiqueta([&] { (comando.*execucao)(valores); });
    linhasAfetadas_ = 0;
}
