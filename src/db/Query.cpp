#include "db/Query.h"

#include "db/Conexao.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

struct TextoPosicional {
    QString sql;
    QStringList nomes;
};

bool inicioDeNome(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool parteDeNome(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// Replaces each ":NOME" outside quotes and comments by "?" and lists the names in order, so
// every driver gets positional placeholders and a name used twice binds one value twice.
TextoPosicional paraPosicional(const QString& sql) {
    TextoPosicional resultado;
    resultado.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        const QChar seguinte = i + 1 < n ? sql[i + 1] : QChar();
        qsizetype fim = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            fim = sql.indexOf(c, i + 1);
            fim = fim < 0 ? n : fim + 1;
        } else if (c == QLatin1Char('-') && seguinte == QLatin1Char('-')) {
            fim = sql.indexOf(QLatin1Char('\n'), i);
            fim = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) {
            fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
        } else if (c == QLatin1Char(':') && inicioDeNome(seguinte)) {
            fim = i + 1;
            while (fim < n && parteDeNome(sql[fim]))
                ++fim;
            resultado.nomes << sql.mid(i + 1, fim - i - 1).toUpper();
            resultado.sql += QLatin1Char('?');
            i = fim;
            continue;
        }
        resultado.sql += QStringView(sql).mid(i, fim - i);
        i = fim;
    }
    return resultado;
}

bool pareceDataSqlite(const QString& texto) {
    return texto.size() == 19 && texto[4] == QLatin1Char('-') && texto[7] == QLatin1Char('-') &&
           texto[10] == QLatin1Char(' ') && texto[13] == QLatin1Char(':');
}

bool ehNumerico(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool menor(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (ehNumerico(a) && ehNumerico(b))
        return a.toDouble() < b.toDouble();
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

} // namespace

TQuery::TQuery(QObject* dono, TConexao* conexao) : QObject(dono), conexao_(conexao) {}

TQuery::~TQuery() = default;

void TQuery::setConexao(TConexao* conexao) {
    if (conexao == conexao_)
        return;
    fechar();
    conexao_ = conexao;
    preparada_ = QSqlQuery();
    precisaPreparar_ = true;
}

void TQuery::limparSQL() {
    linhas_.clear();
    precisaPreparar_ = true;
}

void TQuery::adicionarLinha(const QString& linha) {
    linhas_ << linha;
    precisaPreparar_ = true;
}

void TQuery::definirSQL(const QString& texto) {
    definirSQL(QStringList{texto});
}

void TQuery::definirSQL(const QStringList& linhas) {
    if (linhas == linhas_)
        return;
    linhas_ = linhas;
    precisaPreparar_ = true;
}

void TQuery::definirParametro(const QString& nome, const QVariant& valor) {
    QString chave = nome.toUpper();
    if (chave.startsWith(QLatin1Char(':')))
        chave.remove(0, 1);
    parametros_.insert(chave, valor);
}

void TQuery::paramTexto(const QString& nome, const QString& valor) {
    definirParametro(nome,
                     valor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(valor));
}

void TQuery::paramDouble(const QString& nome, double valor) {
    definirParametro(nome, valor);
}

void TQuery::paramData(const QString& nome, const QDate& valor) {
    definirParametro(nome, QDateTime(valor, QTime(0, 0)));
}

void TQuery::paramValor(const QString& nome, const QVariant& valor) {
    if (valor.typeId() == QMetaType::QString)
        return paramTexto(nome, valor.toString());
    definirParametro(nome, valor);
}

void TQuery::conferirConexao() const {
    if (!conexao_ || !conexao_->conectado())
        throw ErroBD(
            QStringLiteral("Conexão com o banco de dados não está aberta (%1)").arg(objectName()));
}

void TQuery::falhar(const QString& mensagem) {
    preparada_.finish();
    throw ErroBD(mensagem);
}

void TQuery::preparar() {
    conferirConexao();
    if (!precisaPreparar_)
        return;
    TextoPosicional texto = paraPosicional(sql());
    if (conexao_->sqlite())
        texto.sql = DialetoSqlite::reescreverSysdate(texto.sql);
    preparada_ = QSqlQuery(conexao_->banco());
    preparada_.setForwardOnly(true);
    if (!preparada_.prepare(texto.sql)) {
        const QString mensagem = mensagemErroBD(preparada_.lastError());
        preparada_ = QSqlQuery();
        throw ErroBD(mensagem);
    }
    nomesPosicoes_ = texto.nomes;
    precisaPreparar_ = false;
}

void TQuery::vincularParametros() {
    const bool sqlite = conexao_->sqlite();
    for (int i = 0; i < nomesPosicoes_.size(); ++i) {
        const auto valor = parametros_.constFind(nomesPosicoes_[i]);
        if (valor == parametros_.constEnd())
            falhar(QStringLiteral("O parâmetro :%1 não recebeu valor").arg(nomesPosicoes_[i]));
        if (sqlite && valor->typeId() == QMetaType::QDateTime)
            preparada_.bindValue(
                i, valor->toDateTime().toString(QString::fromLatin1(DialetoSqlite::formatoData)));
        else
            preparada_.bindValue(i, *valor);
    }
}

void TQuery::abrir() {
    fechar();
    preparar();
    vincularParametros();
    if (!preparada_.exec())
        falhar(mensagemErroBD(preparada_.lastError()));
    alterarResultado([this] { carregarResultado(); });
}

void TQuery::carregarResultado() {
    const QSqlRecord registro = preparada_.record();
    colunas_.clear();
    indices_.clear();
    for (int i = 0; i < registro.count(); ++i) {
        colunas_ << registro.fieldName(i).toUpper();
        indices_.insert(colunas_.last(), i);
    }
    const int quantidade = int(colunas_.size());
    const bool sqlite = conexao_->sqlite();
    while (preparada_.next()) {
        QVariantList linha;
        linha.reserve(quantidade);
        for (int i = 0; i < quantidade; ++i) {
            QVariant v = preparada_.value(i);
            if (sqlite && v.typeId() == QMetaType::QString && pareceDataSqlite(v.toString()))
                v = DialetoSqlite::lerDataHora(v.toString());
            linha << v;
        }
        linhas_resultado_.push_back(std::move(linha));
    }
    if (preparada_.lastError().isValid()) {
        const QString mensagem = mensagemErroBD(preparada_.lastError());
        linhas_resultado_.clear();
        falhar(mensagem);
    }
    preparada_.finish();
    aberta_ = true;
    linhaAtual_ = 0;
}

void TQuery::executar() {
    fechar();
    preparar();
    vincularParametros();
    if (!preparada_.exec())
        falhar(mensagemErroBD(preparada_.lastError()));
    linhasAfetadas_ = preparada_.numRowsAffected();
    preparada_.finish();
}

void TQuery::fechar() {
    if (!aberta_)
        return;
    alterarResultado([this] {
        aberta_ = false;
        linhas_resultado_.clear();
        colunas_.clear();
        indices_.clear();
        linhaAtual_ = 0;
    });
}

void TQuery::alterarResultado(const std::function<void()>& alteracao) {
    emit resultadoAlterando();
    try {
        alteracao();
    } catch (...) {
        emit resultadoAlterado();
        throw;
    }
    emit resultadoAlterado();
}

void TQuery::primeiro() {
    irParaLinha(0);
}

void TQuery::proximo() {
    if (linhaAtual_ < quantidadeLinhas())
        irParaLinha(linhaAtual_ + 1);
}

void TQuery::irParaLinha(int linha) {
    linha = std::clamp(linha, 0, quantidadeLinhas());
    if (linha == linhaAtual_)
        return;
    linhaAtual_ = linha;
    emit linhaAtualAlterada(linha);
}

int TQuery::indiceColuna(const QString& campo) const {
    return indices_.value(campo.toUpper(), -1);
}

QVariant TQuery::valor(int linha, int coluna) const {
    if (linha < 0 || linha >= quantidadeLinhas() || coluna < 0 || coluna >= colunas_.size())
        return {};
    return linhas_resultado_[size_t(linha)][coluna];
}

QVariant TQuery::campo(const QString& nome) const {
    const int coluna = indiceColuna(nome);
    if (aberta_ && coluna < 0)
        throw ErroBD(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), nome));
    return fim() ? QVariant() : valor(linhaAtual_, coluna);
}

QString TQuery::campoTexto(const QString& nome) const {
    return comoTexto(campo(nome));
}

double TQuery::campoDouble(const QString& nome) const {
    return comoDouble(campo(nome));
}

QString TQuery::comoTexto(const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::Double) {
        const double d = valor.toDouble();
        return QString::number(d, 'g', std::floor(d) == d ? 17 : 15);
    }
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QString::fromLatin1(DialetoSqlite::formatoData));
    return valor.toString();
}

double TQuery::comoDouble(const QVariant& valor) {
    if (valor.isNull())
        return 0;
    bool ok = false;
    const double d = valor.toDouble(&ok);
    return ok ? d : 0;
}

void TQuery::ordenarPor(const QString& campo) {
    const int coluna = indiceColuna(campo);
    if (coluna < 0)
        throw ErroBD(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), campo));
    alterarResultado([&] {
        std::stable_sort(linhas_resultado_.begin(), linhas_resultado_.end(),
                         [coluna](const QVariantList& a, const QVariantList& b) {
                             return menor(a[coluna], b[coluna]);
                         });
        linhaAtual_ = 0;
    });
}

void TQuery::definirRotulo(const QString& campo, const QString& rotulo) {
    rotulos_.insert(campo.toUpper(), rotulo);
}

QString TQuery::rotulo(const QString& campo) const {
    return rotulos_.value(campo.toUpper(), campo.toUpper());
}
