#include "db/ComandoSqlite.h"

#include "db/Conexao.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"
#include "db/Query.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <sqlite3.h>

namespace {

bool pareceDataSqlite(const QString& texto) {
    return texto.size() == 19 && texto[4] == QLatin1Char('-') && texto[7] == QLatin1Char('-') &&
           texto[10] == QLatin1Char(' ') && texto[13] == QLatin1Char(':');
}

bool inteiro(int tipo) {
    switch (tipo) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

int vincularTexto(sqlite3_stmt* comando, int posicao, const QByteArray& utf8) {
    return sqlite3_bind_text(comando, posicao, utf8.constData(), int(utf8.size()),
                             SQLITE_TRANSIENT);
}

// Most texts a release binds are short and ASCII (a branch, a run's identity, a reason): their
// UTF-8 is their characters, written on the stack. SQLite copies the text into the parameter's
// own buffer, which it keeps from one binding to the next.
int vincularTexto(sqlite3_stmt* comando, int posicao, const QString& texto) {
    char ascii[128];
    const qsizetype tamanho = texto.size();
    if (tamanho > qsizetype(sizeof ascii))
        return vincularTexto(comando, posicao, texto.toUtf8());
    const QChar* caracteres = texto.constData();
    for (qsizetype i = 0; i < tamanho; ++i) {
        if (caracteres[i].unicode() >= 0x80)
            return vincularTexto(comando, posicao, texto.toUtf8());
        ascii[i] = char(caracteres[i].unicode());
    }
    return sqlite3_bind_text(comando, posicao, ascii, int(tamanho), SQLITE_TRANSIENT);
}

int vincularData(sqlite3_stmt* comando, int posicao, const DialetoSqlite::Momento& momento) {
    char texto[32];
    const int tamanho = DialetoSqlite::escreverMomento(momento, texto);
    return sqlite3_bind_text(comando, posicao, texto, tamanho, SQLITE_TRANSIENT);
}

int vincularData(sqlite3_stmt* comando, int posicao, const QDateTime& momento) {
    return vincularData(comando, posicao, DialetoSqlite::momentoDe(momento));
}

// The end of the token that starts at `i`: a quoted text or name, a comment, or one character.
qsizetype fimDoTrecho(const QByteArray& sql, qsizetype i) {
    const char c = sql[i];
    const auto ate = [&](const char* fim, qsizetype de) {
        const qsizetype achado = sql.indexOf(fim, de);
        return achado < 0 ? sql.size() : achado + qsizetype(std::strlen(fim));
    };
    if (c == '\'' || c == '"' || c == '`')
        return ate(QByteArray(1, c).constData(), i + 1);
    if (c == '[')
        return ate("]", i + 1);
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-')
        return ate("\n", i + 2);
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*')
        return ate("*/", i + 2);
    return i + 1;
}

bool letraDeNome(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits "INSERT ... VALUES (row)" where the row begins, when the row is the statement's end
// and holds every parameter; false for any other statement.
bool separarLinhaDeValores(const QByteArray& sql, QByteArray& antes, QByteArray& linha) {
    if (!sql.trimmed().left(6).toUpper().startsWith("INSERT"))
        return false;
    qsizetype inicioLinha = -1, fimLinha = -1;
    int profundidade = 0;
    bool aposValues = false;
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype fim = fimDoTrecho(sql, i);
        const char c = sql[i];
        if (fim > i + 1 || std::isspace(static_cast<unsigned char>(c))) {
            i = fim;
            continue;
        }
        if (fimLinha >= 0)
            return c == ';' && sql.mid(i + 1).trimmed().isEmpty() && inicioLinha >= 0;
        if (c == '?' && inicioLinha < 0)
            return false;
        if (c == '(') {
            if (profundidade == 0 && aposValues)
                inicioLinha = i;
            ++profundidade;
        } else if (c == ')') {
            --profundidade;
            if (profundidade == 0 && inicioLinha >= 0)
                fimLinha = i + 1;
        } else if (letraDeNome(c)) {
            qsizetype j = i;
            while (j < sql.size() && letraDeNome(sql[j]))
                ++j;
            const bool values = sql.mid(i, j - i).toUpper() == "VALUES";
            if (profundidade == 0 && (aposValues || inicioLinha >= 0) && values)
                return false;
            if (profundidade == 0)
                aposValues = values;
            i = j;
            continue;
        }
        if (profundidade == 0 && c != '(')
            aposValues = false;
        i = fim;
    }
    if (fimLinha < 0)
        return false;
    antes = sql.left(inicioLinha);
    linha = sql.mid(inicioLinha, fimLinha - inicioLinha);
    return true;
}

} // namespace

ComandoSqlite::ComandoSqlite(TConexao& conexao, const QString& sql)
    : ComandoBD(conexao), banco_(conexao.handleSqlite()) {
    if (!banco_)
        falhar(QStringLiteral("Conexão com o banco de dados não está aberta"));
    const QByteArray texto = conexao.textoParaBanco(sql).toUtf8();
    const char* resto = nullptr;
    const int resultado = sqlite3_prepare_v3(banco_, texto.constData(), int(texto.size()),
                                             SQLITE_PREPARE_PERSISTENT, &comando_, &resto);
    conferir(resultado);
    if (!comando_)
        falhar(QStringLiteral("Comando SQL vazio"));
    if (!QByteArray(resto).trimmed().isEmpty()) {
        sqlite3_finalize(comando_);
        comando_ = nullptr;
        falhar(QStringLiteral("Não é possível executar mais de um comando SQL de uma vez"));
    }
    if (!separarLinhaDeValores(texto, antesDaLinha_, linhaDeValores_)) {
        antesDaLinha_.clear();
        linhaDeValores_.clear();
    }
}

ComandoSqlite::~ComandoSqlite() {
    liberar();
}

void ComandoSqlite::liberar() noexcept {
    sqlite3_finalize(comando_);
    comando_ = nullptr;
    for (const auto& [linhas, insercao] : insercoes_)
        sqlite3_finalize(insercao);
    insercoes_.clear();
}

void ComandoSqlite::falhar() const {
    throw erroDoSqlite(banco_, conexao() && conexao()->emTransacao());
}

void ComandoSqlite::falhar(const QString& mensagem) const {
    throw ErroBD(mensagem);
}

void ComandoSqlite::conferir(int resultado) const {
    if (resultado != SQLITE_OK)
        falhar();
}

void ComandoSqlite::vincular(int posicao, const QVariant& valor) {
    conferir(vincularValor(comando_, posicao + 1, valor));
    ++vinculados_;
}

sqlite3_stmt* ComandoSqlite::insercaoDeLinhas(int linhas) {
    const auto achada = insercoes_.find(linhas);
    if (achada != insercoes_.end())
        return achada->second;
    QByteArray texto = antesDaLinha_;
    texto.reserve(antesDaLinha_.size() + linhas * (linhaDeValores_.size() + 2));
    for (int linha = 0; linha < linhas; ++linha) {
        if (linha > 0)
            texto += ", ";
        texto += linhaDeValores_;
    }
    sqlite3_stmt* insercao = nullptr;
    conferir(sqlite3_prepare_v3(banco_, texto.constData(), int(texto.size()),
                                SQLITE_PREPARE_PERSISTENT, &insercao, nullptr));
    insercoes_.emplace(linhas, insercao);
    return insercao;
}

void ComandoSqlite::executarLote(const std::vector<QVariantList>& colunas) {
    executarLinhas(colunas);
}

void ComandoSqlite::executarLote(const TColunasLote& colunas) {
    executarLinhas(colunas);
}

template <typename Coluna>
void ComandoSqlite::executarUmaAUma(const std::vector<Coluna>& colunas, qsizetype inicio,
                                    qsizetype quantas) {
    for (qsizetype linha = inicio; linha < inicio + quantas; ++linha) {
        try {
            for (size_t posicao = 0; posicao < colunas.size(); ++posicao) {
                conferir(
                    vincularValor(comando_, int(posicao) + 1, naLinha(colunas[posicao], linha)));
                ++vinculados_;
            }
            executar();
        } catch (...) {
            encerrar();
            throw;
        }
        // The next row binds every parameter again: its values need no clearing in between.
        reiniciar();
    }
    encerrar();
}

template <typename Coluna> void ComandoSqlite::executarLinhas(const std::vector<Coluna>& colunas) {
    const qsizetype linhas = quantidadeLinhas(colunas);
    const int porLinha = sqlite3_bind_parameter_count(comando_);
    if (linhas < 2 || linhaDeValores_.isEmpty() || porLinha != int(colunas.size()))
        return executarUmaAUma(colunas, 0, linhas);
    // Within SQLite's limit of parameters per statement, and few texts to prepare.
    const qsizetype porComando = std::clamp<qsizetype>(
        sqlite3_limit(banco_, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / std::max(porLinha, 1), 1, 64);
    for (qsizetype inicio = 0; inicio < linhas; inicio += porComando) {
        const qsizetype quantas = std::min(porComando, linhas - inicio);
        if (inserirLinhas(colunas, inicio, int(quantas)))
            continue;
        // A row refused: SQLite undid the whole statement. Row by row, the rows before the
        // refused one are kept and its error is the one told, as one run per row would do.
        executarUmaAUma(colunas, inicio, quantas);
    }
}

template <typename Coluna>
bool ComandoSqlite::inserirLinhas(const std::vector<Coluna>& colunas, qsizetype inicio,
                                  int quantas) {
    sqlite3_stmt* insercao = insercaoDeLinhas(quantas);
    const int autocommitAntes = sqlite3_get_autocommit(banco_);
    int resultado = SQLITE_OK;
    int posicao = 1;
    for (qsizetype linha = inicio; linha < inicio + quantas && resultado == SQLITE_OK; ++linha)
        for (const Coluna& coluna : colunas) {
            resultado = vincularValor(insercao, posicao++, naLinha(coluna, linha));
            if (resultado != SQLITE_OK)
                break;
        }
    if (resultado == SQLITE_OK)
        resultado = sqlite3_step(insercao);
    if (resultado == SQLITE_DONE) {
        // Every parameter is bound again at the next use: clearing them here would only walk
        // the statement's hundreds of parameters once more.
        sqlite3_reset(insercao);
        return true;
    }
    const ErroBD erro = erroDoSqlite(banco_, conexao() && conexao()->emTransacao());
    const int causa = sqlite3_errcode(banco_) & 0xff;
    sqlite3_reset(insercao);
    sqlite3_clear_bindings(insercao);
    // Only a refusal of a row's values is worth running row by row. Anything else is told as it
    // came: a lock would be waited for again, and after an error that ended the transaction (a
    // full disk) the rows would be written outside it.
    const bool daLinha = causa == SQLITE_CONSTRAINT || causa == SQLITE_MISMATCH ||
                         causa == SQLITE_TOOBIG || causa == SQLITE_RANGE || causa == SQLITE_ERROR;
    if (!daLinha || sqlite3_get_autocommit(banco_) != autocommitAntes)
        throw erro;
    return false;
}

int ComandoSqlite::vincularValor(sqlite3_stmt* comando, int posicao, const TValorLote& valor) {
    if (valor.numerico())
        return sqlite3_bind_double(comando, posicao, valor.numero());
    if (valor.nulo())
        return sqlite3_bind_null(comando, posicao);
    if (valor.inteiro())
        return sqlite3_bind_int64(comando, posicao, valor.numeroInteiro());
    if (valor.momento())
        return vincularData(comando, posicao, valor.relogio());
    return vincularTexto(comando, posicao, valor.texto());
}

int ComandoSqlite::vincularValor(sqlite3_stmt* comando, int posicao, const QVariant& valor) {
    // Most values the release binds are reals: told apart before the general case.
    const int tipo = valor.typeId();
    if (tipo == QMetaType::Double && !valor.isNull())
        return sqlite3_bind_double(comando, posicao,
                                   *static_cast<const double*>(valor.constData()));
    if (ComandoBD::valorNulo(valor))
        return sqlite3_bind_null(comando, posicao);
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return sqlite3_bind_double(comando, posicao,
                                   tipo == QMetaType::Double
                                       ? *static_cast<const double*>(valor.constData())
                                       : valor.toDouble());
    if (inteiro(tipo))
        return sqlite3_bind_int64(comando, posicao, valor.toLongLong());
    if (tipo == QMetaType::QDateTime)
        return vincularData(comando, posicao, valor.toDateTime());
    if (tipo == QMetaType::QByteArray) {
        const QByteArray dados = valor.toByteArray();
        return sqlite3_bind_blob(comando, posicao, dados.constData(), int(dados.size()),
                                 SQLITE_TRANSIENT);
    }
    if (tipo == QMetaType::QString)
        return vincularTexto(comando, posicao, *static_cast<const QString*>(valor.constData()));
    return vincularTexto(comando, posicao, valor.toString().toUtf8());
}

void ComandoSqlite::executar() {
    if (vinculados_ != sqlite3_bind_parameter_count(comando_))
        falhar(QStringLiteral("Número de valores (%1) diferente do número de parâmetros do "
                              "comando (%2)")
                   .arg(vinculados_)
                   .arg(sqlite3_bind_parameter_count(comando_)));
    passo_ = sqlite3_step(comando_);
    if (passo_ != SQLITE_ROW && passo_ != SQLITE_DONE)
        falhar();
}

QStringList ComandoSqlite::colunas() const {
    QStringList nomes;
    const int quantidade = sqlite3_column_count(comando_);
    nomes.reserve(quantidade);
    // As Qt's driver names them: quotes around a name are no part of it.
    for (int i = 0; i < quantidade; ++i)
        nomes << QString::fromUtf8(sqlite3_column_name(comando_, i)).remove(QLatin1Char('"'));
    return nomes;
}

QVariant ComandoSqlite::valorColuna(int coluna) const {
    switch (sqlite3_column_type(comando_, coluna)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(comando_, coluna)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(comando_, coluna));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* dados = static_cast<const char*>(sqlite3_column_blob(comando_, coluna));
        return QByteArray(dados, sqlite3_column_bytes(comando_, coluna));
    }
    default: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(comando_, coluna));
        const QString texto = QString::fromUtf8(utf8, sqlite3_column_bytes(comando_, coluna));
        if (pareceDataSqlite(texto))
            return dataHoraDaColuna(coluna, texto);
        return texto;
    }
    }
}

QDateTime ComandoSqlite::dataHoraDaColuna(int coluna, const QString& texto) const {
    if (size_t(coluna) >= datasLidas_.size())
        datasLidas_.resize(size_t(coluna) + 1);
    DatasDaColuna& datas = datasLidas_[size_t(coluna)];
    DataLida& lida = datas[qHash(texto) % datas.size()];
    if (lida.texto != texto)
        lida = {texto, DialetoSqlite::lerDataHora(texto)};
    return lida.valor;
}

bool ComandoSqlite::lerLinha(QVariantList& linha) {
    if (passo_ != SQLITE_ROW)
        return false;
    const int quantidade = sqlite3_data_count(comando_);
    for (int i = 0; i < quantidade; ++i)
        linha << valorColuna(i);
    passo_ = sqlite3_step(comando_);
    if (passo_ != SQLITE_ROW && passo_ != SQLITE_DONE)
        falhar();
    return true;
}

bool ComandoSqlite::avancar() {
    if (naLinha_) {
        passo_ = sqlite3_step(comando_);
        if (passo_ != SQLITE_ROW && passo_ != SQLITE_DONE)
            falhar();
    }
    naLinha_ = passo_ == SQLITE_ROW;
    return naLinha_;
}

QVariant ComandoSqlite::valor(int coluna) const {
    return valorColuna(coluna);
}

double ComandoSqlite::numero(int coluna) const {
    // The column found once and its value read where SQLite keeps it: the handle is one
    // thread's, opened without SQLite's mutexes, where the value needs no protecting. A release
    // reads some 190 numbers an order.
    sqlite3_value* valor = sqlite3_column_value(comando_, coluna);
    switch (sqlite3_value_type(valor)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(valor));
    case SQLITE_FLOAT:
        return sqlite3_value_double(valor);
    case SQLITE_NULL:
        return 0;
    default:
        return TQuery::comoDouble(valorColuna(coluna));
    }
}

QString ComandoSqlite::texto(int coluna) const {
    // A text is read as it stands, with no variant in between, unless it reads as a date-time.
    if (sqlite3_column_type(comando_, coluna) == SQLITE_TEXT) {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(comando_, coluna));
        QString lido = QString::fromUtf8(utf8, sqlite3_column_bytes(comando_, coluna));
        if (!pareceDataSqlite(lido))
            return lido;
    }
    return TQuery::comoTexto(valorColuna(coluna));
}

bool ComandoSqlite::nulo(int coluna) const {
    return sqlite3_column_type(comando_, coluna) == SQLITE_NULL;
}

int ComandoSqlite::linhasAfetadas() const {
    return sqlite3_changes(banco_);
}

void ComandoSqlite::reiniciar() noexcept {
    sqlite3_reset(comando_);
    vinculados_ = 0;
    passo_ = 0;
    naLinha_ = false;
}

void ComandoSqlite::encerrar() noexcept {
    reiniciar();
    sqlite3_clear_bindings(comando_);
}
