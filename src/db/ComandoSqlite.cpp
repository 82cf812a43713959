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

// Where a value is written: a parameter of a statement, or a column of the rows an INSERT reads
// from an array (the virtual table below). Each kind of value is written one way for both.
struct ParaParametro {
    sqlite3_stmt* comando;
    int posicao;
    int real(double valor) const { return sqlite3_bind_double(comando, posicao, valor); }
    int inteiro(sqlite3_int64 valor) const { return sqlite3_bind_int64(comando, posicao, valor); }
    int nulo() const { return sqlite3_bind_null(comando, posicao); }
    int texto(const char* utf8, int tamanho) const {
        return sqlite3_bind_text(comando, posicao, utf8, tamanho, SQLITE_TRANSIENT);
    }
    int blob(const char* dados, int tamanho) const {
        return sqlite3_bind_blob(comando, posicao, dados, tamanho, SQLITE_TRANSIENT);
    }
};

struct ParaColuna {
    sqlite3_context* contexto;
    int real(double valor) const { return sqlite3_result_double(contexto, valor), SQLITE_OK; }
    int inteiro(sqlite3_int64 valor) const {
        return sqlite3_result_int64(contexto, valor), SQLITE_OK;
    }
    int nulo() const { return sqlite3_result_null(contexto), SQLITE_OK; }
    int texto(const char* utf8, int tamanho) const {
        return sqlite3_result_text(contexto, utf8, tamanho, SQLITE_TRANSIENT), SQLITE_OK;
    }
    int blob(const char* dados, int tamanho) const {
        return sqlite3_result_blob(contexto, dados, tamanho, SQLITE_TRANSIENT), SQLITE_OK;
    }
};

template <typename Destino> int escreverTexto(const Destino& destino, const QByteArray& utf8) {
    return destino.texto(utf8.constData(), int(utf8.size()));
}

// Most texts a release binds are short and ASCII (a branch, a run's identity, a reason): their
// UTF-8 is their characters, written on the stack. SQLite copies the text into the parameter's
// own buffer, which it keeps from one binding to the next.
template <typename Destino> int escreverTexto(const Destino& destino, const QString& texto) {
    char ascii[128];
    const qsizetype tamanho = texto.size();
    if (tamanho > qsizetype(sizeof ascii))
        return escreverTexto(destino, texto.toUtf8());
    const QChar* caracteres = texto.constData();
    for (qsizetype i = 0; i < tamanho; ++i) {
        if (caracteres[i].unicode() >= 0x80)
            return escreverTexto(destino, texto.toUtf8());
        ascii[i] = char(caracteres[i].unicode());
    }
    return destino.texto(ascii, int(tamanho));
}

template <typename Destino>
int escreverData(const Destino& destino, const DialetoSqlite::Momento& momento) {
    char texto[32];
    return destino.texto(texto, DialetoSqlite::escreverMomento(momento, texto));
}

template <typename Destino> int escreverData(const Destino& destino, const QDateTime& momento) {
    return escreverData(destino, DialetoSqlite::momentoDe(momento));
}

template <typename Destino> int escreverValor(const Destino& destino, const TValorLote& valor) {
    if (valor.numerico())
        return destino.real(valor.numero());
    if (valor.nulo())
        return destino.nulo();
    if (valor.inteiro())
        return destino.inteiro(valor.numeroInteiro());
    if (valor.momento())
        return escreverData(destino, valor.relogio());
    return escreverTexto(destino, valor.texto());
}

template <typename Destino> int escreverValor(const Destino& destino, const QVariant& valor) {
    // Most values the release binds are reals: told apart before the general case.
    const int tipo = valor.typeId();
    if (tipo == QMetaType::Double && !valor.isNull())
        return destino.real(*static_cast<const double*>(valor.constData()));
    if (ComandoBD::valorNulo(valor))
        return destino.nulo();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return destino.real(tipo == QMetaType::Double
                                ? *static_cast<const double*>(valor.constData())
                                : valor.toDouble());
    if (inteiro(tipo))
        return destino.inteiro(valor.toLongLong());
    if (tipo == QMetaType::QDateTime)
        return escreverData(destino, valor.toDateTime());
    if (tipo == QMetaType::QByteArray) {
        const QByteArray dados = valor.toByteArray();
        return destino.blob(dados.constData(), int(dados.size()));
    }
    if (tipo == QMetaType::QString)
        return escreverTexto(destino, *static_cast<const QString*>(valor.constData()));
    return escreverTexto(destino, valor.toString().toUtf8());
}

// The rows of an array as a table an INSERT reads (LOTE_LINHAS(?), the array bound as a
// pointer), so that one run of one statement inserts them all: each run of a statement costs
// SQLite more than the row it writes, and an INSERT of many rows of values would need a text and
// a preparation for every number of rows. The values go from the array to the row as SQLite
// reads them, as a parameter would have given them.
constexpr int colunasDoLote = 100;
constexpr const char* tipoDasLinhas = "LinhasDoLote";

struct LinhasDoLote {
    const void* colunas; // the array's columns, of the kind `escrever` reads
    qsizetype quantasColunas;
    qsizetype quantasLinhas;
    int (*escrever)(sqlite3_context* contexto, const void* colunas, int coluna, qsizetype linha);
};

template <typename Coluna>
int escreverDoLote(sqlite3_context* contexto, const void* colunas, int coluna, qsizetype linha) {
    const auto& lista = *static_cast<const std::vector<Coluna>*>(colunas);
    return escreverValor(ParaColuna{contexto}, naLinha(lista[size_t(coluna)], linha));
}

struct CursorDoLote {
    sqlite3_vtab_cursor base; // first: SQLite hands back its address
    const LinhasDoLote* linhas = nullptr;
    qsizetype linha = 0;
};

CursorDoLote& cursorDoLote(sqlite3_vtab_cursor* cursor) {
    return *reinterpret_cast<CursorDoLote*>(cursor);
}

int conectarLote(sqlite3* banco, void*, int, const char* const*, sqlite3_vtab** tabela, char**) {
    QByteArray esquema = "CREATE TABLE LOTE_LINHAS(";
    for (int coluna = 0; coluna < colunasDoLote; ++coluna)
        esquema += "VALOR" + QByteArray::number(coluna) + ", ";
    esquema += "LOTE HIDDEN)";
    const int resultado = sqlite3_declare_vtab(banco, esquema.constData());
    if (resultado == SQLITE_OK)
        *tabela = new sqlite3_vtab{};
    return resultado;
}

int desconectarLote(sqlite3_vtab* tabela) {
    delete tabela;
    return SQLITE_OK;
}

// Read only through the array bound to it.
int planejarLote(sqlite3_vtab*, sqlite3_index_info* plano) {
    for (int i = 0; i < plano->nConstraint; ++i) {
        const auto& restricao = plano->aConstraint[i];
        if (restricao.iColumn != colunasDoLote || restricao.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!restricao.usable)
            return SQLITE_CONSTRAINT;
        plano->aConstraintUsage[i].argvIndex = 1;
        plano->aConstraintUsage[i].omit = 1;
        plano->estimatedCost = 1;
        return SQLITE_OK;
    }
    return SQLITE_CONSTRAINT;
}

int abrirLote(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = &(new CursorDoLote{})->base;
    return SQLITE_OK;
}

int fecharLote(sqlite3_vtab_cursor* cursor) {
    delete &cursorDoLote(cursor);
    return SQLITE_OK;
}

int filtrarLote(sqlite3_vtab_cursor* cursor, int, const char*, int argumentos,
                sqlite3_value** valores) {
    CursorDoLote& lote = cursorDoLote(cursor);
    lote.linhas =
        argumentos > 0
            ? static_cast<const LinhasDoLote*>(sqlite3_value_pointer(valores[0], tipoDasLinhas))
            : nullptr;
    lote.linha = 0;
    return SQLITE_OK;
}

int proximaDoLote(sqlite3_vtab_cursor* cursor) {
    ++cursorDoLote(cursor).linha;
    return SQLITE_OK;
}

int fimDoLote(sqlite3_vtab_cursor* cursor) {
    const CursorDoLote& lote = cursorDoLote(cursor);
    return !lote.linhas || lote.linha >= lote.linhas->quantasLinhas;
}

int colunaDoLote(sqlite3_vtab_cursor* cursor, sqlite3_context* contexto, int coluna) {
    const CursorDoLote& lote = cursorDoLote(cursor);
    if (coluna >= lote.linhas->quantasColunas)
        return ParaColuna{contexto}.nulo();
    return lote.linhas->escrever(contexto, lote.linhas->colunas, coluna, lote.linha);
}

int linhaDoLote(sqlite3_vtab_cursor* cursor, sqlite3_int64* linha) {
    *linha = cursorDoLote(cursor).linha;
    return SQLITE_OK;
}

const sqlite3_module& moduloDoLote() {
    static const sqlite3_module modulo = [] {
        sqlite3_module m{};
        // No xCreate: the table exists only as its module's name, a function of the array.
        m.xConnect = conectarLote;
        m.xBestIndex = planejarLote;
        m.xDisconnect = desconectarLote;
        m.xOpen = abrirLote;
        m.xClose = fecharLote;
        m.xFilter = filtrarLote;
        m.xNext = proximaDoLote;
        m.xEof = fimDoLote;
        m.xColumn = colunaDoLote;
        m.xRowid = linhaDoLote;
        return m;
    }();
    return modulo;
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

// "INSERT ... VALUES (row)" as "INSERT ... SELECT row FROM LOTE_LINHAS(?)", each placeholder of
// the row a column of the array's rows, in their order; empty when the statement is no such
// INSERT, or its row holds any other kind of parameter or more than the table's columns.
QByteArray textoDaInsercaoDoLote(const QByteArray& sql, int parametros) {
    QByteArray antes, linha;
    if (!separarLinhaDeValores(sql, antes, linha))
        return {};
    antes = antes.trimmed();
    const qsizetype inicioValues = antes.size() - 6;
    if (inicioValues < 1 || antes.mid(inicioValues).toUpper() != "VALUES" ||
        letraDeNome(antes[inicioValues - 1]))
        return {};
    antes.truncate(inicioValues);
    QByteArray selecao;
    int coluna = 0;
    const QByteArray valores = linha.mid(1, linha.size() - 2);
    for (qsizetype i = 0; i < valores.size();) {
        const qsizetype fim = fimDoTrecho(valores, i);
        if (valores[i] != '?') {
            selecao += valores.mid(i, fim - i);
        } else if (i + 1 < valores.size() &&
                   std::isdigit(static_cast<unsigned char>(valores[i + 1]))) {
            return {};
        } else {
            selecao += "LOTE_LINHAS.VALOR" + QByteArray::number(coluna++);
        }
        i = fim;
    }
    if (coluna != parametros || coluna > colunasDoLote)
        return {};
    return antes + "SELECT " + selecao + " FROM LOTE_LINHAS(?)";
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
    textoDoLote_ = textoDaInsercaoDoLote(texto, sqlite3_bind_parameter_count(comando_));
}

ComandoSqlite::~ComandoSqlite() {
    liberar();
}

void ComandoSqlite::liberar() noexcept {
    sqlite3_finalize(comando_);
    comando_ = nullptr;
    sqlite3_finalize(insercaoDoLote_);
    insercaoDoLote_ = nullptr;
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
    conferir(escreverValor(ParaParametro{comando_, posicao + 1}, valor));
    ++vinculados_;
}

int ComandoSqlite::registrarLote(sqlite3* banco) {
    return sqlite3_create_module_v2(banco, "LOTE_LINHAS", &moduloDoLote(), nullptr, nullptr);
}

sqlite3_stmt* ComandoSqlite::insercaoDoLote() {
    if (!insercaoDoLote_ && !textoDoLote_.isEmpty())
        conferir(sqlite3_prepare_v3(banco_, textoDoLote_.constData(), int(textoDoLote_.size()),
                                    SQLITE_PREPARE_PERSISTENT, &insercaoDoLote_, nullptr));
    return insercaoDoLote_;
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
                conferir(escreverValor(ParaParametro{comando_, int(posicao) + 1},
                                       naLinha(colunas[posicao], linha)));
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
    const bool umaColunaPorParametro =
        sqlite3_bind_parameter_count(comando_) == int(colunas.size());
    if (linhas > 1 && umaColunaPorParametro && insercaoDoLote() && inserirLinhas(colunas))
        return;
    // One row, no INSERT of a row of values, or a row refused (SQLite undid the whole
    // statement): row by row, the rows before the refused one are kept and its error is the one
    // told, as one run per row would do.
    executarUmaAUma(colunas, 0, linhas);
}

template <typename Coluna> bool ComandoSqlite::inserirLinhas(const std::vector<Coluna>& colunas) {
    LinhasDoLote linhas{&colunas, qsizetype(colunas.size()), quantidadeLinhas(colunas),
                        &escreverDoLote<Coluna>};
    const int autocommitAntes = sqlite3_get_autocommit(banco_);
    int resultado = sqlite3_bind_pointer(insercaoDoLote_, 1, &linhas, tipoDasLinhas, nullptr);
    if (resultado == SQLITE_OK)
        resultado = sqlite3_step(insercaoDoLote_);
    // The array lives no longer than this run: no pointer to it is kept.
    const auto soltarLinhas = [this] {
        sqlite3_reset(insercaoDoLote_);
        sqlite3_clear_bindings(insercaoDoLote_);
    };
    if (resultado == SQLITE_DONE) {
        soltarLinhas();
        return true;
    }
    const ErroBD erro = erroDoSqlite(banco_, conexao() && conexao()->emTransacao());
    const int causa = sqlite3_errcode(banco_) & 0xff;
    soltarLinhas();
    // Only a refusal of a row's values is worth running row by row. Anything else is told as it
    // came: a lock would be waited for again, and after an error that ended the transaction (a
    // full disk) the rows would be written outside it.
    const bool daLinha = causa == SQLITE_CONSTRAINT || causa == SQLITE_MISMATCH ||
                         causa == SQLITE_TOOBIG || causa == SQLITE_RANGE || causa == SQLITE_ERROR;
    if (!daLinha || sqlite3_get_autocommit(banco_) != autocommitAntes)
        throw erro;
    return false;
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
