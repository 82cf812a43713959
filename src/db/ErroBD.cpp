#include "db/ErroBD.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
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

// Server errors by SQLSTATE (PostgreSQL) and ORA- number (Oracle; Qt's driver may give the
// number alone). Exact codes come first: the first entry that matches wins.
const TErroConhecido errosServidor[] = {
    {"55P03", false, TAlcanceErro::Trava, "Registro em uso por outra sessão"},
    {"40P01", false, TAlcanceErro::Trava, "Conflito de travas com outra sessão"},
    {"ORA-00054", false, TAlcanceErro::Trava, "Registro em uso por outra sessão"},
    {"54", false, TAlcanceErro::Trava, "Registro em uso por outra sessão"},
    {"ORA-30006", false, TAlcanceErro::Trava, "Registro em uso por outra sessão"},
    {"30006", false, TAlcanceErro::Trava, "Registro em uso por outra sessão"},
    {"ORA-03113", false, TAlcanceErro::Transacao, "Conexão com o banco de dados perdida"},
    {"ORA-03114", false, TAlcanceErro::Transacao, "Conexão com o banco de dados perdida"},
    {"ORA-03135", false, TAlcanceErro::Transacao, "Conexão com o banco de dados perdida"},
    {"25006", false, TAlcanceErro::Sessao, "Banco de dados somente leitura"},
    {"ORA-16000", false, TAlcanceErro::Sessao, "Banco de dados somente leitura"},
    {"42501", false, TAlcanceErro::Sessao, "Permissão negada no banco de dados"},
    {"ORA-01031", false, TAlcanceErro::Sessao, "Permissão negada no banco de dados"},
    {"57014", false, TAlcanceErro::Sessao,
     "Comando cancelado pelo banco de dados (tempo esgotado)"},
    {"ORA-01013", false, TAlcanceErro::Sessao, "Comando cancelado pelo banco de dados"},
    {"53100", false, TAlcanceErro::Sessao, "Disco cheio"},
    {"ORA-01653", false, TAlcanceErro::Sessao, "Disco cheio"},
    {"25P02", false, TAlcanceErro::Transacao, "Transação interrompida pelo banco de dados"},
    {"22003", false, TAlcanceErro::Comando, "Valor fora do limite da coluna"},
    {"08", true, TAlcanceErro::Transacao, "Conexão com o banco de dados perdida"},
    {"57P", true, TAlcanceErro::Transacao, "Conexão com o banco de dados perdida"},
    {"53", true, TAlcanceErro::Sessao, "Recursos do servidor esgotados"},
    {"58", true, TAlcanceErro::Sessao, "Erro de sistema no servidor"},
    {"23", true, TAlcanceErro::Comando, "Restrição do banco de dados violada"},
};

const TErroConhecido* erroConhecido(const QString& codigo) {
    for (const TErroConhecido& erro : errosServidor) {
        const QLatin1String conhecido(erro.codigo);
        if (erro.classe ? codigo.startsWith(conhecido) : codigo == conhecido)
            return &erro;
    }
    return nullptr;
}

QString comExplicacao(const char* explicacao, const QString& texto) {
    if (!explicacao)
        return texto;
    return QString::fromUtf8(explicacao) + QStringLiteral(": ") + texto;
}

struct TErroSqlite {
    int codigo; // SQLite's primary result code
    TAlcanceErro alcance;
    const char* explicacao;
};

const TErroSqlite errosSqlite[] = {
    {SQLITE_BUSY, TAlcanceErro::Trava, "Banco de dados em uso por outro programa"},
    {SQLITE_LOCKED, TAlcanceErro::Trava, "Banco de dados em uso por outro programa"},
    {SQLITE_FULL, TAlcanceErro::Sessao, "Disco cheio"},
    {SQLITE_IOERR, TAlcanceErro::Sessao, "Erro de leitura ou gravação no disco"},
    {SQLITE_NOMEM, TAlcanceErro::Sessao, "Memória insuficiente"},
    {SQLITE_READONLY, TAlcanceErro::Sessao, "Banco de dados somente leitura"},
    {SQLITE_PERM, TAlcanceErro::Sessao, "Permissão negada no banco de dados"},
    {SQLITE_AUTH, TAlcanceErro::Sessao, "Permissão negada no banco de dados"},
    {SQLITE_CORRUPT, TAlcanceErro::Sessao, "Arquivo de banco de dados danificado"},
    {SQLITE_NOTADB, TAlcanceErro::Sessao, "O arquivo não é um banco de dados"},
    {SQLITE_CANTOPEN, TAlcanceErro::Sessao, "Não foi possível abrir o arquivo do banco de dados"},
    {SQLITE_INTERRUPT, TAlcanceErro::Sessao, "Comando interrompido"},
    {SQLITE_CONSTRAINT, TAlcanceErro::Comando, nullptr},
};

} // namespace

QString mensagemErroBD(const QSqlError& erro) {
    // The driver's own text ("Unable to fetch row") is an English lead-in the operator cannot
    // use; it only stands in when the database said nothing.
    QString texto = semMolduraDoServidor(erro.databaseText().trimmed(), erro.nativeErrorCode());
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}

ErroBD erroDoServidor(const QString& codigo, const QString& texto) {
    const TErroConhecido* conhecido = erroConhecido(codigo);
    if (!conhecido)
        return ErroBD(texto, TAlcanceErro::Comando, codigo);
    return ErroBD(comExplicacao(conhecido->explicacao, texto), conhecido->alcance, codigo);
}

ErroBD erroDoDriver(const QSqlError& erro) {
    const QString texto = mensagemErroBD(erro);
    // A statement that met a closed session has no state code of its own.
    if (erro.nativeErrorCode().isEmpty() && erro.type() == QSqlError::ConnectionError)
        return erroDoServidor(QStringLiteral("08000"), texto);
    return erroDoServidor(erro.nativeErrorCode(), texto);
}

ErroBD erroDoSqlite(sqlite3* banco, bool emTransacao) {
    const int codigo = sqlite3_extended_errcode(banco);
    const QString texto = QString::fromUtf8(sqlite3_errmsg(banco));
    TAlcanceErro alcance = TAlcanceErro::Comando;
    const char* explicacao = nullptr;
    for (const TErroSqlite& erro : errosSqlite)
        if (erro.codigo == (codigo & 0xff)) {
            alcance = erro.alcance;
            explicacao = erro.explicacao;
        }
    // SQLite rolls a transaction back by itself after some errors (a full disk, an I/O error,
    // no memory): the connection is then back in autocommit.
    if (emTransacao && sqlite3_get_autocommit(banco))
        alcance = TAlcanceErro::Transacao;
    return ErroBD(comExplicacao(explicacao, texto), alcance, QString::number(codigo));
}
