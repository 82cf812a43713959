// Statements run for many rows of values at once: what a server receives as one bound array.

#include "db/Comando.h"
#include "db/ComandoQt.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"

#include <QDateTime>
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
