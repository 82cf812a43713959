#include "db/ErroBD.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <sqlite3.h>

namespace {

// What a server sends around its message: PostgreSQL's severity ("ERROR:  "), the lines that
// locate the error inside a function ("CONTEXT: ...") and the state code Qt appends ("(P0001)").
QString semMolduraDoServidor(QString texto, const QString& codigo) {
    const QString codigoAnexado = QLatin1Char('(') + codigo + QLatin1Char(')');
    if (!codigo.isEmpty() && texto.endsWith(codigoAnexado))
        texto.chop(codigoAnexado.size());
    static const QRegularExpression severidade(QStringLiteral("^(ERROR|FATAL|PANIC|ERRO):\\s+"));
    QStringList linhas;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed().remove(severidade);
        if (!linha.isEmpty() && !linha.startsWith(QLatin1String("CONTEXT:")))
            linhas << linha;
    }
    return linhas.join(QLatin1Char(' '));
}

struct TErroConhecido {
    const char* codigo; // a SQLSTATE, an ORA- number, or the start of a class of SQLSTATEs
    bool classe;
    TAlcanceErro alcance;
    const char* explicacao;
};

constexpr auto Comando = TAlcanceErro::Comando;
constexpr auto Trava = TAlcanceErro::Trava;
constexpr auto Sessao = TAlcanceErro::Sessao;
constexpr auto Transacao = TAlcanceErro::Transacao;

const char* const emUso = "Registro em uso por outra sessão";
const char* const perdida = "Conexão com o banco de dados perdida";
const char* const inacessivel = "Não foi possível conectar ao servidor do banco de dados";
const char* const desconhecido = "Banco de dados não encontrado no servidor";
const char* const autenticacao = "Usuário ou senha do banco de dados inválidos";
const char* const somenteLeitura = "Banco de dados somente leitura";
const char* const permissao = "Permissão negada no banco de dados";
const char* const discoCheio = "Disco cheio no servidor do banco de dados";
const char* const estouro = "Valor numérico maior do que a coluna comporta";
const char* const textoLongo = "Texto maior do que a coluna comporta";
const char* const duplicado = "Registro duplicado (chave única)";
const char* const semValor = "Campo obrigatório sem valor";
const char* const relacionado = "Registro relacionado ausente ou em uso (chave estrangeira)";

// Server errors by SQLSTATE (PostgreSQL) and ORA- number (Oracle). Exact codes come first: the
// first entry that matches wins. A trigger's own refusal (P0001, ORA-20000 to ORA-20999) is
// the site's own text and keeps it alone.
const TErroConhecido errosServidor[] = {
    {"55P03", false, Trava, emUso},
    {"40P01", false, Trava, "Conflito de travas com outra sessão"},
    {"40001", false, Trava, "Conflito com outra sessão"},
    {"ORA-00054", false, Trava, emUso},
    {"ORA-30006", false, Trava, emUso},
    {"ORA-00060", false, Trava, "Conflito de travas com outra sessão"},
    {"ORA-02049", false, Trava, emUso},
    {"ORA-03113", false, Transacao, perdida},
    {"ORA-03114", false, Transacao, perdida},
    {"ORA-03135", false, Transacao, perdida},
    {"ORA-01012", false, Transacao, perdida},
    {"ORA-00028", false, Transacao, perdida},
    {"ORA-01089", false, Transacao, perdida},
    {"ORA-01092", false, Transacao, perdida},
    {"ORA-12537", false, Transacao, perdida},
    {"ORA-12570", false, Transacao, perdida},
    {"ORA-12571", false, Transacao, perdida},
    {"08001", false, Transacao, inacessivel},
    {"57P03", false, Transacao, inacessivel},
    {"ORA-12541", false, Transacao, inacessivel},
    {"ORA-12543", false, Transacao, inacessivel},
    {"ORA-12170", false, Transacao, inacessivel},
    {"ORA-01034", false, Transacao, inacessivel},
    {"3D000", false, Sessao, desconhecido},
    {"ORA-12154", false, Sessao, desconhecido},
    {"ORA-12514", false, Sessao, desconhecido},
    {"ORA-12505", false, Sessao, desconhecido},
    {"28P01", false, Sessao, autenticacao},
    {"28000", false, Sessao, autenticacao},
    {"ORA-01017", false, Sessao, autenticacao},
    {"ORA-01005", false, Sessao, autenticacao},
    {"ORA-28000", false, Sessao, "Conta do usuário bloqueada no banco de dados"},
    {"ORA-28001", false, Sessao, "Senha do usuário expirada no banco de dados"},
    {"25006", false, Sessao, somenteLeitura},
    {"ORA-16000", false, Sessao, somenteLeitura},
    {"42501", false, Sessao, permissao},
    {"ORA-01031", false, Sessao, permissao},
    {"ORA-01045", false, Sessao, permissao},
    {"42P01", false, Sessao, "Tabela inexistente ou sem permissão de acesso"},
    {"ORA-00942", false, Sessao, "Tabela inexistente ou sem permissão de acesso"},
    {"57014", false, Comando, "Comando cancelado pelo banco de dados (tempo esgotado)"},
    {"ORA-01013", false, Comando, "Comando cancelado pelo banco de dados"},
    {"HYT00", false, Comando, "Comando cancelado pelo banco de dados (tempo esgotado)"},
    {"HY008", false, Comando, "Comando cancelado pelo banco de dados"},
    {"IM002", false, Sessao, "Fonte de dados ODBC não encontrada"},
    {"IM003", false, Sessao, "O driver ODBC não pôde ser carregado"},
    {"53100", false, Sessao, discoCheio},
    {"ORA-01653", false, Sessao, discoCheio},
    {"ORA-01654", false, Sessao, discoCheio},
    {"ORA-01688", false, Sessao, discoCheio},
    {"ORA-01652", false, Sessao, discoCheio},
    {"ORA-01536", false, Sessao, "Cota de espaço do usuário esgotada no banco de dados"},
    {"53200", false, Sessao, "Memória insuficiente no servidor do banco de dados"},
    {"ORA-04031", false, Sessao, "Memória insuficiente no servidor do banco de dados"},
    {"25P02", false, Transacao, "Transação interrompida pelo banco de dados"},
    {"22003", false, Comando, estouro},
    {"ORA-01438", false, Comando, estouro},
    {"ORA-01426", false, Comando, estouro},
    {"22001", false, Comando, textoLongo},
    {"ORA-12899", false, Comando, textoLongo},
    {"23505", false, Comando, duplicado},
    {"ORA-00001", false, Comando, duplicado},
    {"23502", false, Comando, semValor},
    {"ORA-01400", false, Comando, semValor},
    {"ORA-01407", false, Comando, semValor},
    {"23503", false, Comando, relacionado},
    {"ORA-02291", false, Comando, relacionado},
    {"ORA-02292", false, Comando, relacionado},
    {"08", true, Transacao, perdida},
    {"57P", true, Transacao, perdida},
    {"53", true, Sessao, "Recursos do servidor esgotados"},
    {"58", true, Sessao, "Erro de sistema no servidor"},
    {"23", true, Comando, "Restrição do banco de dados violada"},
};

const TErroConhecido* erroConhecido(const QString& codigo) {
    for (const TErroConhecido& erro : errosServidor) {
        const QLatin1String conhecido(erro.codigo);
        if (erro.classe ? codigo.startsWith(conhecido) : codigo == conhecido)
            return &erro;
    }
    return nullptr;
}

// Qt's Oracle driver gives the number alone ("1017"); ODBC may give nothing but the text.
QString comoOra(const QString& numero) {
    return QStringLiteral("ORA-%1").arg(numero.toInt(), 5, 10, QLatin1Char('0'));
}

// Errors reported without a code (libpq's refusal of a connection, its report of a broken
// one) by the words the server or libpq use, as the SQLSTATE the table knows them by.
QString codigoPeloTexto(const QString& texto) {
    static const struct {
        QRegularExpression padrao;
        const char* codigo;
    } textos[] = {
        {QRegularExpression(QStringLiteral("\\bORA-(\\d{5})\\b")), nullptr},
        {QRegularExpression(QStringLiteral("Data source name not found"),
                            QRegularExpression::CaseInsensitiveOption),
         "IM002"},
        {QRegularExpression(QStringLiteral("Can't open lib|driver could not be loaded"),
                            QRegularExpression::CaseInsensitiveOption),
         "IM003"},
        {QRegularExpression(QStringLiteral("password authentication failed|no password supplied|"
                                           "authentication failed for user|role \".*\" does "
                                           "not exist"),
                            QRegularExpression::CaseInsensitiveOption),
         "28P01"},
        {QRegularExpression(QStringLiteral("database \".*\" does not exist"),
                            QRegularExpression::CaseInsensitiveOption),
         "3D000"},
        {QRegularExpression(QStringLiteral("no connection to the server|server closed the "
                                           "connection|terminating connection|could not "
                                           "(receive|send) data (from|to) server"),
                            QRegularExpression::CaseInsensitiveOption),
         "08006"},
        {QRegularExpression(QStringLiteral("connection to server .*failed|could not connect|"
                                           "could not translate host name|connection refused|"
                                           "timeout expired"),
                            QRegularExpression::CaseInsensitiveOption),
         "08001"},
    };
    for (const auto& conhecido : textos) {
        const QRegularExpressionMatch achado = conhecido.padrao.match(texto);
        if (achado.hasMatch())
            return conhecido.codigo ? QString::fromLatin1(conhecido.codigo)
                                    : QStringLiteral("ORA-") + achado.captured(1);
    }
    return {};
}

// The table's entry for a code as a driver gives it: a SQLSTATE, "ORA-01017", Oracle's bare
// number, or nothing but the text.
const TErroConhecido* erroDoCodigo(const QString& codigo, const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^\\d{1,5}$"));
    if (codigo.isEmpty()) {
        const QString doTexto = codigoPeloTexto(texto);
        return doTexto.isEmpty() ? nullptr : erroConhecido(doTexto);
    }
    if (const TErroConhecido* conhecido = erroConhecido(codigo))
        return conhecido;
    if (numero.match(codigo).hasMatch())
        return erroConhecido(comoOra(codigo));
    return nullptr;
}

// The lead-in of an error the tables do not know, so that no message starts in English.
const char* const erroGeral = "Erro do banco de dados";

// A refusal worded by the site itself (a trigger's RAISE EXCEPTION, Oracle's
// RAISE_APPLICATION_ERROR): its text is the message.
bool propriaDoBanco(const QString& codigo, const QString& texto) {
    static const QRegularExpression aplicacao(QStringLiteral("^(ORA-)?20\\d{3}$"));
    if (codigo == QLatin1String("P0001") || aplicacao.match(codigo).hasMatch())
        return true;
    static const QRegularExpression noTexto(QStringLiteral("\\bORA-20\\d{3}:"));
    return codigo.isEmpty() && noTexto.match(texto).hasMatch();
}

// The English the databases and their drivers speak, in Portuguese: what the lead-in already
// says goes, names and numbers stay. A text not known here is kept as it came (the site's own
// messages, a server set to speak Portuguese).
QString emPortugues(QString texto) {
    static const struct {
        QRegularExpression padrao;
        QString traducao;
    } traducoes[] = {
        // SQLite's fixed texts, which only repeat the lead-in.
        {QRegularExpression(QStringLiteral(
             "^(file is not a database|database disk image is malformed|database is locked|"
             "database table is locked.*|disk I/O error|database or disk is full|attempt to write "
             "a readonly database|unable to open database file|out of memory|interrupted|string "
             "or blob too big|access permission denied|datatype mismatch)$")),
         QString()},
        {QRegularExpression(QStringLiteral("^no such column: (.+)$")),
         QStringLiteral("coluna inexistente: \\1")},
        {QRegularExpression(QStringLiteral("^no such table: (.+)$")),
         QStringLiteral("tabela inexistente: \\1")},
        {QRegularExpression(QStringLiteral("^(?:UNIQUE|NOT NULL|FOREIGN KEY|PRIMARY KEY|CHECK) "
                                           "constraint failed: ?(.*)$")),
         QStringLiteral("\\1")},
        // PostgreSQL, libpq and PostgreSQL's ODBC driver.
        {QRegularExpression(QStringLiteral("\\b(?:FATAL|ERROR|PANIC):\\s+")), QString()},
        {QRegularExpression(QStringLiteral("\\s*Is the server running [^?]*\\?")), QString()},
        {QRegularExpression(QStringLiteral("\\s*This probably means the server terminated "
                                           "abnormally before or while processing the request\\.")),
         QString()},
        {QRegularExpression(QStringLiteral("canceling statement due to lock timeout")),
         QStringLiteral("o tempo de espera pela trava se esgotou")},
        {QRegularExpression(QStringLiteral("canceling statement due to statement timeout")),
         QStringLiteral("o tempo limite do comando se esgotou")},
        {QRegularExpression(QStringLiteral("canceling statement due to user request")),
         QStringLiteral("comando cancelado a pedido")},
        {QRegularExpression(
             QStringLiteral("could not obtain lock on row in relation \"([^\"]+)\"")),
         QStringLiteral("não foi possível travar uma linha da tabela \"\\1\"")},
        {QRegularExpression(QStringLiteral("server closed the connection unexpectedly")),
         QStringLiteral("o servidor fechou a conexão inesperadamente")},
        {QRegularExpression(QStringLiteral("terminating connection due to administrator command")),
         QStringLiteral("conexão encerrada pelo administrador do servidor")},
        {QRegularExpression(QStringLiteral("no connection to the server")),
         QStringLiteral("sem conexão com o servidor")},
        {QRegularExpression(QStringLiteral("\\s*;?\\s*The connection has been lost")), QString()},
        {QRegularExpression(QStringLiteral("could not (receive|send) data (?:from|to) server:")),
         QStringLiteral("falha de comunicação com o servidor:")},
        {QRegularExpression(QStringLiteral("connection to server on socket \"([^\"]+)\" failed:")),
         QStringLiteral("a conexão pelo soquete \"\\1\" falhou:")},
        {QRegularExpression(QStringLiteral("connection to server at \"([^\"]+)\"(?: \\([^)]*\\))?, "
                                           "port (\\d+) failed:")),
         QStringLiteral("a conexão com o servidor \"\\1\", porta \\2, falhou:")},
        {QRegularExpression(QStringLiteral("password authentication failed for user \"([^\"]+)\"")),
         QStringLiteral("a senha do usuário \"\\1\" não confere")},
        {QRegularExpression(QStringLiteral("no password supplied")),
         QStringLiteral("nenhuma senha informada")},
        {QRegularExpression(QStringLiteral("role \"([^\"]+)\" does not exist")),
         QStringLiteral("o usuário \"\\1\" não existe")},
        {QRegularExpression(QStringLiteral("database \"([^\"]+)\" does not exist")),
         QStringLiteral("o banco \"\\1\" não existe")},
        {QRegularExpression(QStringLiteral("relation \"([^\"]+)\" does not exist")),
         QStringLiteral("a tabela \"\\1\" não existe")},
        {QRegularExpression(
             QStringLiteral("column \"?([\\w.]+)\"? (?:of relation \"[^\"]+\" )?does "
                            "not exist")),
         QStringLiteral("a coluna \"\\1\" não existe")},
        {QRegularExpression(QStringLiteral("duplicate key value violates unique constraint "
                                           "\"([^\"]+)\"")),
         QStringLiteral("a chave única \"\\1\" já existe")},
        {QRegularExpression(QStringLiteral("null value in column \"([^\"]+)\"(?: of relation "
                                           "\"([^\"]+)\")? violates not-null constraint")),
         QStringLiteral("coluna \"\\1\" sem valor")},
        {QRegularExpression(QStringLiteral("(?:insert or update|update or delete) on table "
                                           "\"([^\"]+)\" violates foreign key constraint "
                                           "\"([^\"]+)\".*")),
         QStringLiteral("tabela \"\\1\", chave \"\\2\"")},
        {QRegularExpression(QStringLiteral("value too long for type (.+)")),
         QStringLiteral("o tipo é \\1")},
        {QRegularExpression(QStringLiteral("^numeric field overflow$")), QString()},
        {QRegularExpression(QStringLiteral("^deadlock detected$")), QString()},
        {QRegularExpression(QStringLiteral("permission denied for \\w+ (\\S+)")),
         QStringLiteral("sem permissão em \\1")},
        {QRegularExpression(QStringLiteral("cannot execute (\\w+) in a read-only transaction")),
         QStringLiteral("\\1 recusado numa transação somente leitura")},
        {QRegularExpression(QStringLiteral("current transaction is aborted, commands ignored "
                                           "until end of transaction block")),
         QStringLiteral("os comandos seguintes foram recusados até o fim da transação")},
        {QRegularExpression(QStringLiteral("could not extend file[^:]*:")),
         QStringLiteral("não foi possível aumentar um arquivo:")},
        // The system's own words, at the end of a driver's text.
        {QRegularExpression(QStringLiteral("No such file or directory")),
         QStringLiteral("arquivo ou pasta inexistente")},
        {QRegularExpression(QStringLiteral("No space left on device")),
         QStringLiteral("sem espaço no disco")},
        {QRegularExpression(QStringLiteral("Connection refused")),
         QStringLiteral("conexão recusada")},
        {QRegularExpression(QStringLiteral("Connection timed out|timeout expired")),
         QStringLiteral("tempo esgotado")},
        {QRegularExpression(QStringLiteral("Network is unreachable")),
         QStringLiteral("rede inacessível")},
        {QRegularExpression(QStringLiteral("No route to host")),
         QStringLiteral("sem rota até o servidor")},
        {QRegularExpression(QStringLiteral("Permission denied")),
         QStringLiteral("permissão negada")},
    };
    // Oracle's texts are its own, in the language its client is set to.
    static const QRegularExpression oracle(QStringLiteral("\\bORA-\\d{5}\\b"));
    if (oracle.match(texto).hasMatch())
        return texto;
    for (const auto& traducao : traducoes)
        texto.replace(traducao.padrao, traducao.traducao);
    return texto.trimmed();
}

QString comExplicacao(const char* explicacao, const QString& texto) {
    if (!explicacao)
        return texto;
    const QString traduzido = emPortugues(texto);
    if (traduzido.isEmpty())
        return QString::fromUtf8(explicacao);
    return QString::fromUtf8(explicacao) + QStringLiteral(": ") + traduzido;
}

struct TErroSqlite {
    int codigo; // SQLite's extended result code, or its primary one for the rest of its kind
    TAlcanceErro alcance;
    const char* explicacao;
};

// Extended codes first: the first entry whose code matches wins.
const TErroSqlite errosSqlite[] = {
    {SQLITE_CONSTRAINT_UNIQUE, Comando, duplicado},
    {SQLITE_CONSTRAINT_PRIMARYKEY, Comando, duplicado},
    {SQLITE_CONSTRAINT_NOTNULL, Comando, semValor},
    {SQLITE_CONSTRAINT_FOREIGNKEY, Comando, relacionado},
    // A trigger's RAISE is the site's own text.
    {SQLITE_CONSTRAINT_TRIGGER, Comando, nullptr},
    {SQLITE_CONSTRAINT, Comando, "Restrição do banco de dados violada"},
    {SQLITE_BUSY, Trava, "Banco de dados em uso por outro programa"},
    {SQLITE_LOCKED, Trava, "Banco de dados em uso por outro programa"},
    {SQLITE_FULL, Sessao, "Disco cheio"},
    {SQLITE_IOERR, Sessao, "Erro de leitura ou gravação no disco"},
    {SQLITE_NOMEM, Sessao, "Memória insuficiente"},
    {SQLITE_READONLY, Sessao, somenteLeitura},
    {SQLITE_PERM, Sessao, permissao},
    {SQLITE_AUTH, Sessao, permissao},
    {SQLITE_CORRUPT, Sessao,
     "Arquivo de banco de dados danificado; restaure a cópia de segurança do banco"},
    {SQLITE_NOTADB, Sessao,
     "O arquivo não é um banco de dados ou está danificado; confira o caminho ou restaure a "
     "cópia de segurança"},
    {SQLITE_CANTOPEN, Sessao, "Não foi possível abrir o arquivo do banco de dados"},
    {SQLITE_INTERRUPT, Sessao, "Comando interrompido"},
    {SQLITE_TOOBIG, Comando, "Valor grande demais para o banco de dados"},
    {SQLITE_MISMATCH, Comando, "Tipo de valor incompatível com a coluna"},
};

const TErroSqlite* erroSqliteConhecido(int codigo) {
    for (const TErroSqlite& erro : errosSqlite)
        if (erro.codigo == codigo || erro.codigo == (codigo & 0xff))
            return &erro;
    return nullptr;
}

} // namespace

QString mensagemErroBD(const QSqlError& erro) {
    // The driver's own text ("Unable to fetch row") is an English lead-in the operator cannot
    // use; it only stands in when the database said nothing.
    QString texto = semMolduraDoServidor(erro.databaseText().trimmed(), erro.nativeErrorCode());
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}

namespace {

ErroBD erroDaTabela(const TErroConhecido* conhecido, const QString& codigo, const QString& texto) {
    if (!conhecido)
        return ErroBD(propriaDoBanco(codigo, texto) ? texto : comExplicacao(erroGeral, texto),
                      TAlcanceErro::Comando, codigo);
    return ErroBD(comExplicacao(conhecido->explicacao, texto), conhecido->alcance, codigo);
}

} // namespace

ErroBD erroDoServidor(const QString& codigo, const QString& texto) {
    return erroDaTabela(erroDoCodigo(codigo, texto), codigo, texto);
}

ErroBD erroDoDriver(const QSqlError& erro) {
    const QString texto = mensagemErroBD(erro);
    if (!erro.nativeErrorCode().isEmpty())
        return erroDoServidor(erro.nativeErrorCode(), texto);
    if (!codigoPeloTexto(texto).isEmpty())
        return erroDoServidor(QString(), texto);
    // A statement that met a closed session has no state code of its own, and a driver that
    // lost its server may not even have a text.
    const bool semTexto =
        erro.databaseText().trimmed().isEmpty() && erro.driverText().trimmed().isEmpty();
    if (erro.type() == QSqlError::ConnectionError || semTexto)
        return erroDoServidor(QStringLiteral("08000"), texto);
    return erroDoServidor(QString(), texto);
}

ErroBD erroDoOdbc(const QSqlError& erro, const QString& estadoSql) {
    // The driver manager's and the driver's names in brackets ("[unixODBC][Driver Manager]",
    // "[Oracle][ODBC][Ora]") and PostgreSQL's driver's closing line are no part of the message.
    static const QRegularExpression fontes(QStringLiteral("^(\\[[^\\]]*\\])+\\s*"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression fechoDoDriver(
        QStringLiteral(";?\\s*\\n\\s*Error while [a-z ]+$"));
    QString bruto = erro.databaseText().trimmed();
    bruto.remove(fontes).remove(fechoDoDriver);
    QString texto = semMolduraDoServidor(bruto, QString());
    if (texto.endsWith(QLatin1Char(';')))
        texto.chop(1);
    if (texto.isEmpty())
        texto = mensagemErroBD(erro);
    static const QRegularExpression ora(QStringLiteral("\\bORA-\\d{5}\\b"));
    const QRegularExpressionMatch numeroOracle = ora.match(texto);
    // A SQLSTATE of digits alone is no ORA- number: the code is looked up as it is.
    QString codigo = numeroOracle.hasMatch() ? numeroOracle.captured() : estadoSql;
    if (codigo.isEmpty())
        codigo = codigoPeloTexto(texto);
    if (codigo.isEmpty() && erro.type() == QSqlError::ConnectionError)
        codigo = QStringLiteral("08000");
    return erroDaTabela(erroConhecido(codigo), codigo, texto);
}

ErroBD erroDoCodigoSqlite(int codigo, const QString& texto) {
    const TErroSqlite* conhecido = erroSqliteConhecido(codigo);
    if (!conhecido)
        return ErroBD(comExplicacao(erroGeral, texto), TAlcanceErro::Comando,
                      QString::number(codigo));
    const QString mensagem = comExplicacao(conhecido->explicacao, texto);
    // A damaged file stays damaged however often it is tried: a person must restore it.
    const int primario = codigo & 0xff;
    if (primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB)
        return ErroBD::deConfiguracao(mensagem).comCodigo(QString::number(codigo));
    return ErroBD(mensagem, conhecido->alcance, QString::number(codigo));
}

QString CaminhoParaMostrar(const QString& caminho) {
    constexpr qsizetype parte = 120;
    if (caminho.size() <= 2 * parte)
        return caminho;
    return caminho.left(parte) + QStringLiteral("…") + caminho.right(parte);
}

namespace {

bool pastaGravavel(const QString& pasta) {
    QTemporaryFile teste(pasta + QStringLiteral("/.liberapedidos-XXXXXX"));
    return teste.open();
}

// SQLite writes its -wal, -shm or journal beside the file: a folder it cannot write in reads as
// a read-only database or a file it cannot open, which points at the wrong thing.
ErroBD comPastaDoBanco(const ErroBD& erro, sqlite3* banco) {
    const int primario = erro.codigo().toInt() & 0xff;
    if (primario != SQLITE_READONLY && primario != SQLITE_CANTOPEN)
        return erro;
    const char* nome = banco ? sqlite3_db_filename(banco, "main") : nullptr;
    if (!nome || !*nome)
        return erro;
    const QFileInfo arquivo(QString::fromUtf8(nome));
    if (pastaGravavel(arquivo.absolutePath()))
        return erro;
    const QString pasta = CaminhoParaMostrar(QDir::toNativeSeparators(arquivo.absolutePath()));
    return ErroBD::deConfiguracao(
               QStringLiteral("A pasta \"%1\" do banco de dados não permite gravação: o SQLite "
                              "precisa criar nela, ao lado do banco, os arquivos \"%2-wal\" e "
                              "\"%2-shm\". Dê permissão de gravação nessa pasta ao usuário que "
                              "executa o programa.")
                   .arg(pasta, arquivo.fileName()))
        .comCodigo(erro.codigo());
}

} // namespace

ErroBD erroDoSqlite(sqlite3* banco, bool emTransacao) {
    const ErroBD erro =
        comPastaDoBanco(erroDoCodigoSqlite(sqlite3_extended_errcode(banco),
                                           QString::fromUtf8(sqlite3_errmsg(banco))),
                        banco);
    // SQLite rolls a transaction back by itself after some errors (a full disk, an I/O error,
    // no memory): the connection is then back in autocommit.
    if (emTransacao && sqlite3_get_autocommit(banco))
        return ErroBD(erro.mensagem(), TAlcanceErro::Transacao, erro.codigo());
    return erro;
}

namespace {

// Qt's own static objects log as the process ends (the plugin loader's notes), after this
// file's statics would have been destroyed: the path and its lock are never destroyed.
QString& arquivoDepuracao() {
    static QString* caminho = new QString;
    return *caminho;
}

void registrarMensagemQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    static const char* const niveis[] = {"depuração", "aviso", "crítico", "fatal", "informação"};
    const QByteArray linha =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
         QString::fromUtf8(niveis[tipo]) + QStringLiteral(": ") + texto + QLatin1Char('\n'))
            .toUtf8();
    if (!arquivoDepuracao().isEmpty()) {
        // Qt's threads (a file dialog's, a driver's) may log at once.
        static QMutex* trava = new QMutex;
        const QMutexLocker bloqueio(trava);
        QFile arquivo(arquivoDepuracao());
        if (arquivo.open(QIODevice::Append))
            arquivo.write(linha);
    }
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        std::fputs(linha.constData(), stderr);
}

} // namespace

QtMessageHandler DesviarMensagensDoQt() {
    arquivoDepuracao() = qEnvironmentVariable("LIBERAPEDIDOS_DEPURACAO");
    return qInstallMessageHandler(registrarMensagemQt);
}
