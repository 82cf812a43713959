/*
 * TQuery turns its statement text into positional "?" form, prepares it once on the TConexao as a
 * ComandoBD and keeps it until the text or the connection changes, binding each position from a
 * short list of named values. Every run goes through comEtiqueta, so its ErroBD carries a
 * connection mark, and through a FimDaExecucao guard that ends the command's run on any exit.
 * abrir() copies every row into linhas_resultado_, sharing repeated texts, while percorrer() hands
 * rows over one at a time. Each change to the result set is wrapped in the resultadoAlterando and
 * resultadoAlterado signals.
 */
#include "db/Query.h"

#include "db/Comando.h"
#include "db/Conexao.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// A long result (every pending order) repeats the same customers, representatives and branches
// thousands of times: from its first few hundred rows on, each repeated text is kept once and
// shared by its cells. Short results, read once per order, are left as they come.
class TextosRepetidos {
public:
    // The first 256 rows are left alone. From then on, the first copy of each non-empty text cell
    // goes into the set, and every later cell with equal text is pointed at that copy. For
    // example, a name met at row 260 and again at row 300 ends up with both cells holding one
    // buffer. isSharedWith skips cells that already hold it.
    void compartilhar(QVariantList& linha) {
        if (++linhas_ <= linhasAntes)
            return;
        for (QVariant& valor : linha) {
            if (valor.typeId() != QMetaType::QString)
                continue;
            // Reads the string in place, so no copy is taken out of the variant just to look it
            // up.
            const QString* texto = static_cast<const QString*>(valor.constData());
            // A null and an empty text are equal to a set, not to the database.
            if (texto->isEmpty())
                continue;
            const auto existente = textos_.constFind(*texto);
            if (existente == textos_.constEnd())
                textos_.insert(*texto);
            else if (!existente->isSharedWith(*texto))
                valor = QVariant(*existente);
        }
    }

private:
    // Rows left untouched, and never entered into the set.
    static constexpr int linhasAntes = 256;
    int linhas_ = 0;
    QSet<QString> textos_;
};

// paraPosicional's output: the text with "?" in place of each parameter, and each parameter's name
// in upper case in the order it appears.
struct TextoPosicional {
    QString sql;
    QStringList nomes;
};

bool inicioDeNome(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

// '$' and '#' are allowed after the first character, so ":A$1" yields the name "A$1".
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
        // A quoted span is copied verbatim up to its closing quote, or to the end if it is never
        // closed. A doubled quote inside closes the span and opens a new one, so its contents are
        // still skipped.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            fim = sql.indexOf(c, i + 1);
            fim = fim < 0 ? n : fim + 1;
        } else if (c == QLatin1Char('-') && seguinte == QLatin1Char('-')) {
            // The comment runs up to the newline, which is not part of it, so the newline is
            // copied on the next pass.
            fim = sql.indexOf(QLatin1Char('\n'), i);
            fim = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) {
            fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
        } else if (c == QLatin1Char(':') && inicioDeNome(seguinte)) {
            fim = i + 1;
            while (fim < n && parteDeNome(sql[fim]))
                ++fim;
            // Upper-cased to match the keys built by chaveParametro.
            resultado.nomes << sql.mid(i + 1, fim - i - 1).toUpper();
            resultado.sql += QLatin1Char('?');
            i = fim;
            continue;
        }
        // Ordinary text moves one character at a time, while quotes and comments move as whole
        // spans.
        resultado.sql += QStringView(sql).mid(i, fim - i);
        i = fim;
    }
    return resultado;
}

// A name in upper case. Names already in it (the engine builds its names once, in upper case)
// are kept as they are, without a copy: they are looked up by the thousand.
QString maiusculas(const QString& nome) {
    // Returns the same QString, with no new buffer, when it holds only ASCII characters and no
    // lower-case letter. "cliente" becomes "CLIENTE", while "CLIENTE" comes back unchanged.
    for (const QChar c : nome) {
        if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z'))
            return nome.toUpper();
    }
    return nome;
}

// A parameter's key: its name in upper case, without the colon.
QString chaveParametro(const QString& nome) {
    // ":cod" and "COD" both give the key "COD".
    return maiusculas(nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome);
}

// Ends a run whatever happens in it: no lock or value outlives the run.
class FimDaExecucao {
public:
    // The destructor calls encerrar() whether the run returns normally or a bind, execute or read
    // throws.
    explicit FimDaExecucao(ComandoBD& comando) : comando_(comando) {}
    ~FimDaExecucao() { comando_.encerrar(); }
    FimDaExecucao(const FimDaExecucao&) = delete;
    FimDaExecucao& operator=(const FimDaExecucao&) = delete;

private:
    ComandoBD& comando_;
};

// The types that ordenarPor compares by their double value; every other type is compared through
// QVariant::compare.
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

// A date-time in the dialect's format ("yyyy-MM-dd HH:mm:ss"), written by position: Qt's
// formatting by pattern costs thousands of instructions, and the release writes two per order.
QString textoDataHora(const QDateTime& momento) {
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    // An invalid moment, or a year outside four digits, does not fit the fixed 19 characters, so
    // it falls back to Qt's formatting by pattern. Milliseconds are dropped in both paths.
    if (!momento.isValid() || dia.year() < 1000 || dia.year() > 9999)
        return momento.toString(QString::fromLatin1(DialetoSqlite::formatoData));
    char16_t texto[19];
    // Writes digits from right to left and pads with zeros. escrever(5, 3, 2) puts '3' at position
    // 6 and '0' at position 5.
    const auto escrever = [&](int posicao, int valor, int digitos) {
        for (int i = digitos - 1; i >= 0; --i, valor /= 10)
            texto[posicao + i] = char16_t(u'0' + valor % 10);
    };
    escrever(0, dia.year(), 4);
    texto[4] = u'-';
    escrever(5, dia.month(), 2);
    texto[7] = u'-';
    escrever(8, dia.day(), 2);
    texto[10] = u' ';
    escrever(11, hora.hour(), 2);
    texto[13] = u':';
    escrever(14, hora.minute(), 2);
    texto[16] = u':';
    escrever(17, hora.second(), 2);
    return QString(reinterpret_cast<const QChar*>(texto), 19);
}

} // namespace

TQuery::TQuery(QObject* dono, TConexao* conexao) : QObject(dono), conexao_(conexao) {}

TQuery::~TQuery() = default;

// The prepared statement belongs to the old connection, so it is dropped along with the open
// result. Setting the same connection again keeps both.
void TQuery::setConexao(TConexao* conexao) {
    if (conexao == conexao_)
        return;
    fechar();
    comando_.reset();
    conexao_ = conexao;
}

// Any change to the text drops the prepared statement; the next run prepares the new text.
void TQuery::limparSQL() {
    linhas_.clear();
    comando_.reset();
}

void TQuery::adicionarLinha(const QString& linha) {
    linhas_ << linha;
    comando_.reset();
}

void TQuery::definirSQL(const QString& texto) {
    definirSQL(QStringList{texto});
}

void TQuery::definirSQL(const QStringList& linhas) {
    // Setting identical lines keeps the prepared statement, so re-setting the same text for each
    // item costs no new parse.
    if (linhas == linhas_)
        return;
    linhas_ = linhas;
    comando_.reset();
}

void TQuery::definirParametro(const QString& nome, const QVariant& valor) {
    const QString chave = chaveParametro(nome);
    // A known name is updated in place, which leaves the position map valid. A new name clears the
    // map, so the next run locates every position again.
    for (Parametro& parametro : parametros_) {
        if (parametro.nome == chave) {
            parametro.valor = valor;
            return;
        }
    }
    parametros_.push_back({chave, valor});
    parametroDaPosicao_.clear();
}

void TQuery::limparParametros() {
    parametros_.clear();
    parametroDaPosicao_.clear();
}

void TQuery::paramTexto(const QString& nome, const QString& valor) {
    // An empty text becomes a null variant of string type, which the driver sends as NULL.
    definirParametro(nome,
                     valor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(valor));
}

void TQuery::paramDouble(const QString& nome, double valor) {
    definirParametro(nome, valor);
}

void TQuery::paramNumeros(const QString& nome, const std::vector<double>& numeros) {
    QString literal = QStringLiteral("{");
    for (const double numero : numeros) {
        // A size above 1 means a number has already been written. {1, 2.5} becomes "{1,2.5}", and
        // an empty vector becomes "{}".
        if (literal.size() > 1)
            literal += QLatin1Char(',');
        literal += QString::number(numero, 'f', QLocale::FloatingPointShortest);
    }
    definirParametro(nome, literal + QLatin1Char('}'));
}

void TQuery::paramData(const QString& nome, const QDate& valor) {
    // Bound as midnight of that day.
    definirParametro(nome, QDateTime(valor, QTime(0, 0)));
}

void TQuery::paramValor(const QString& nome, const QVariant& valor) {
    // Strings go through paramTexto, so an empty one also becomes NULL.
    if (valor.typeId() == QMetaType::QString)
        return paramTexto(nome, valor.toString());
    definirParametro(nome, valor);
}

void TQuery::conferirConexao() const {
    // Tries to reopen a lost session before deciding whether it is connected.
    if (conexao_)
        conexao_->reabrirSePerdida();
    // As a lost session: nothing of a transaction is left on it, and nothing is known of the
    // database (a probe for a table learns nothing from it).
    if (!conexao_ || !conexao_->conectado())
        throw ErroBD(objectName().isEmpty()
                         ? QStringLiteral("Conexão com o banco de dados não está aberta")
                         : QStringLiteral("Conexão com o banco de dados não está aberta (%1)")
                               .arg(objectName()),
                     TAlcanceErro::Transacao);
}

ComandoBD& TQuery::preparar() {
    conferirConexao();
    // The prepared command is reused while it is valid. Otherwise the text is converted and
    // prepared again, and every cache derived from the old statement (positions, batch columns,
    // column names) is reset.
    if (comando_ && comando_->valido())
        return *comando_;
    comando_.reset();
    TextoPosicional texto = paraPosicional(sql());
    comando_ = ComandoBD::preparar(*conexao_, texto.sql);
    nomesPosicoes_ = std::move(texto.nomes);
    nomesDoLote_.clear();
    colunaDaPosicaoNoLote_.clear();
    parametroDaPosicao_.clear();
    colunasDoComando_.reset();
    return *comando_;
}

void TQuery::localizarParametros() {
    parametroDaPosicao_.clear();
    // Built in a local vector, so a missing value leaves the map empty and the next run searches
    // again. For ":A … :B … :A" the names are [A,B,A] and the indices are, for example, [0,1,0].
    std::vector<int> indices;
    for (const QString& nome : nomesPosicoes_) {
        const auto valor = std::find_if(parametros_.begin(), parametros_.end(),
                                        [&](const Parametro& p) { return p.nome == nome; });
        if (valor == parametros_.end())
            throw ErroBD(QStringLiteral("O parâmetro :%1 não recebeu valor").arg(nome));
        indices.push_back(int(valor - parametros_.begin()));
    }
    parametroDaPosicao_ = std::move(indices);
}

void TQuery::vincularParametros(ComandoBD& comando) {
    // A size that does not match, including the cleared empty map, is the signal to search again.
    if (parametroDaPosicao_.size() != size_t(nomesPosicoes_.size()))
        localizarParametros();
    for (int i = 0; i < nomesPosicoes_.size(); ++i)
        comando.vincular(i, parametros_[size_t(parametroDaPosicao_[size_t(i)])].valor);
}

void TQuery::abrir() {
    // Closes any earlier result before running. preparar() runs inside comEtiqueta, so connection
    // and prepare errors are marked as well.
    fechar();
    comEtiqueta([&] {
        ComandoBD& comando = preparar();
        const FimDaExecucao fim(comando);
        vincularParametros(comando);
        comando.executar();
        alterarResultado([&] { carregarResultado(comando); });
    });
}

void TQuery::comEtiqueta(const std::function<void()>& execucao) const {
    try {
        execucao();
    } catch (const ErroBD& erro) {
        // A mark already set is kept, because it is the one the statement was sent under.
        // Otherwise the connection's current mark is applied; with no connection, the error is
        // rethrown unmarked.
        if (erro.etiqueta() >= 0 || !conexao_)
            throw;
        throw erro.comEtiqueta(conexao_->etiqueta());
    }
}

// The names are the statement's: read at its first run, shared by the next ones.
void TQuery::lerNomesColunas(const ComandoBD& comando) {
    if (colunasDoComando_)
        return;
    Colunas lidas;
    for (const QString& nome : comando.colunas()) {
        lidas.indices.insert(nome.toUpper(), int(lidas.nomes.size()));
        lidas.nomes << nome.toUpper();
    }
    colunasDoComando_ = std::move(lidas);
}

void TQuery::percorrer(const std::function<void(const Linha&)>& aoLer) {
    fechar();
    comEtiqueta([&] {
        ComandoBD& comando = preparar();
        const FimDaExecucao fim(comando);
        vincularParametros(comando);
        comando.executar();
        lerNomesColunas(comando);
        // Linha refers to the command and to the index map, so it is valid only during each call
        // of aoLer.
        const Linha linha(comando, colunasDoComando_->indices);
        while (comando.avancar())
            aoLer(linha);
    });
}

int TQuery::Linha::coluna(const QString& nome) const {
    const int indice = indices_.value(maiusculas(nome), -1);
    // Unlike indiceColuna, which returns -1, a missing name here throws.
    if (indice < 0)
        throw ErroBD(QStringLiteral("Campo '%1' não encontrado").arg(nome));
    return indice;
}

double TQuery::Linha::numero(int coluna) const {
    return comando_.numero(coluna);
}

QString TQuery::Linha::texto(int coluna) const {
    return comando_.texto(coluna);
}

bool TQuery::Linha::nulo(int coluna) const {
    return comando_.nulo(coluna);
}

QVariant TQuery::Linha::valor(int coluna) const {
    return comando_.valor(coluna);
}

void TQuery::carregarResultado(ComandoBD& comando) {
    lerNomesColunas(comando);
    colunas_ = colunasDoComando_->nomes;
    indices_ = colunasDoComando_->indices;
    const qsizetype quantidade = colunas_.size();
    // If any read fails, the partial rows and column maps are cleared and aberta_ stays false.
    try {
        TextosRepetidos repetidos;
        QVariantList linha;
        linha.reserve(quantidade);
        while (comando.lerLinha(linha)) {
            repetidos.compartilhar(linha);
            linhas_resultado_.push_back(std::move(linha));
            // Resets the list after it has been moved from, so each row starts empty with room
            // reserved.
            linha = QVariantList();
            linha.reserve(quantidade);
        }
    } catch (...) {
        linhas_resultado_.clear();
        colunas_.clear();
        indices_.clear();
        throw;
    }
    aberta_ = true;
    linhaAtual_ = 0;
}

void TQuery::executar() {
    rodar(&ComandoBD::executar);
}

void TQuery::enviar() {
    rodar(&ComandoBD::enviar);
}

// The member pointer picks executar or enviar. The affected-row count is read before the guard
// ends the run.
void TQuery::rodar(void (ComandoBD::*execucao)()) {
    fechar();
    comEtiqueta([&] {
        ComandoBD& comando = preparar();
        const FimDaExecucao fim(comando);
        vincularParametros(comando);
        (comando.*execucao)();
        linhasAfetadas_ = comando.linhasAfetadas();
    });
}

void TQuery::solicitar() {
    fechar();
    comEtiqueta([&] {
        ComandoBD& comando = preparar();
        // Ends this call's binding only: an answer sent ahead stays for the next abrir().
        const FimDaExecucao fim(comando);
        vincularParametros(comando);
        // Loads nothing and leaves the query closed; the rows arrive at the next abrir() or
        // percorrer().
        comando.solicitar();
    });
}

void TQuery::fechar() {
    // A query that is already closed emits no signals.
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
        // Listeners always get resultadoAlterado after resultadoAlterando, even when the change
        // throws.
        emit resultadoAlterado();
        throw;
    }
    emit resultadoAlterado();
}

void TQuery::primeiro() {
    irParaLinha(0);
}

void TQuery::proximo() {
    // Can step to one past the last row, where fim() turns true. With 3 rows the cursor goes 0, 1,
    // 2, 3 and then stays at 3.
    if (linhaAtual_ < quantidadeLinhas())
        irParaLinha(linhaAtual_ + 1);
}

void TQuery::irParaLinha(int linha) {
    // The index is clamped to [0, row count], and the signal is emitted only when the row actually
    // changes.
    linha = std::clamp(linha, 0, quantidadeLinhas());
    if (linha == linhaAtual_)
        return;
    linhaAtual_ = linha;
    emit linhaAtualAlterada(linha);
}

int TQuery::indiceColuna(const QString& campo) const {
    return indices_.value(maiusculas(campo), -1);
}

QVariant TQuery::valor(int linha, int coluna) const {
    // Any position out of range gives an invalid QVariant.
    if (linha < 0 || linha >= quantidadeLinhas() || coluna < 0 || coluna >= colunas_.size())
        return {};
    return linhas_resultado_[size_t(linha)][coluna];
}

QVariant TQuery::campo(const QString& nome) const {
    const int coluna = indiceColuna(nome);
    // A missing column throws only while the query is open; a closed query, or one at its end,
    // yields a null QVariant.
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
        // Whole numbers are written with 17 significant digits, others with 15. So 12.0 gives "12"
        // and 0.1 gives "0.1".
        return QString::number(d, 'g', std::floor(d) == d ? 17 : 15);
    }
    if (valor.typeId() == QMetaType::QDateTime)
        return textoDataHora(valor.toDateTime());
    return valor.toString();
}

double TQuery::comoDouble(const QVariant& valor) {
    // The two forms a result holds numbers in, read without Qt's general conversion.
    if (valor.typeId() == QMetaType::Double && !valor.isNull())
        return *static_cast<const double*>(valor.constData());
    if (valor.typeId() == QMetaType::LongLong && !valor.isNull())
        return double(*static_cast<const qlonglong*>(valor.constData()));
    // Null, or a value that does not convert, reads as 0.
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
    // Each row's key read once: the sort compares each row about log2(rows) times, and reading
    // a number out of a variant costs more than comparing two.
    struct Chave {
        bool nula;
        bool numerica;
        double numero;
        int linha;
    };
    std::vector<Chave> chaves;
    chaves.reserve(linhas_resultado_.size());
    for (size_t linha = 0; linha < linhas_resultado_.size(); ++linha) {
        const QVariant& valor = linhas_resultado_[linha][coluna];
        const bool nula = valor.isNull();
        const bool numerica = !nula && ehNumerico(valor);
        chaves.push_back({nula, numerica, numerica ? valor.toDouble() : 0, int(linha)});
    }
    // Nulls come first, numbers compare by value, and a mixed or non-numeric pair falls back to
    // QVariant::compare. stable_sort keeps equal rows in their fetched order.
    const auto antes = [&](const Chave& a, const Chave& b) {
        if (a.nula || b.nula)
            return a.nula && !b.nula;
        if (a.numerica && b.numerica)
            return a.numero < b.numero;
        return QVariant::compare(linhas_resultado_[size_t(a.linha)][coluna],
                                 linhas_resultado_[size_t(b.linha)][coluna]) ==
               QPartialOrdering::Less;
    };
    alterarResultado([&] {
        std::stable_sort(chaves.begin(), chaves.end(), antes);
        std::vector<QVariantList> ordenadas;
        ordenadas.reserve(linhas_resultado_.size());
        for (const Chave& chave : chaves)
            ordenadas.push_back(std::move(linhas_resultado_[size_t(chave.linha)]));
        linhas_resultado_ = std::move(ordenadas);
        linhaAtual_ = 0;
    });
}

TTabela TQuery::tabela() const {
    if (!aberta_)
        return {};
    // Copies the column names and rows, so the result is independent of later changes to the
    // query.
    return {colunas_, linhas_resultado_};
}
