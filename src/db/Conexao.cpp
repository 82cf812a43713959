#include "db/Conexao.h"

#include "db/Comando.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>
#include <utility>

TConexao* BDWinthor = nullptr;

namespace {

const QString prefixoSqlite = QStringLiteral("sqlite:");
const QString prefixoOdbc = QStringLiteral("odbc:");

} // namespace

TConexao::TConexao(const QString& nomeConexao) : nome_(nomeConexao) {}

TConexao::~TConexao() {
    desconectar();
    banco_ = QSqlDatabase();
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::removeDatabase(nome_);
}

void TConexao::definirParametros(const QString& banco, const QString& usuario,
                                 const QString& senha) {
    bancoNome_ = banco;
    usuario_ = usuario;
    senha_ = senha;
    parametros_ = {QStringLiteral("DriverID=Ora"), QStringLiteral("Database=") + banco,
                   QStringLiteral("User_Name=") + usuario, QStringLiteral("Password=") + senha};
}

void TConexao::conectar() {
    desconectar();
    banco_ = QSqlDatabase();
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::removeDatabase(nome_);

    sqlite_ = bancoNome_.startsWith(prefixoSqlite);
    if (sqlite_) {
        const QString caminho = bancoNome_.mid(prefixoSqlite.size());
        // A missing file must never turn into a new, empty database.
        if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
            throw ErroBD(QStringLiteral("Arquivo de banco de dados não encontrado: ") + caminho);
        banco_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
        banco_.setDatabaseName(caminho);
        banco_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(tempoEsperaTravaMs));
    } else {
        const bool odbc = bancoNome_.startsWith(prefixoOdbc);
        const QString driver = odbc ? QStringLiteral("QODBC") : QStringLiteral("QOCI");
        if (!QSqlDatabase::isDriverAvailable(driver))
            throw ErroBD(QStringLiteral("Driver %1 do Qt não está instalado nesta máquina; "
                                        "não é possível abrir o banco \"%2\".")
                             .arg(driver, bancoNome_));
        banco_ = QSqlDatabase::addDatabase(driver, nome_);
        banco_.setDatabaseName(odbc ? bancoNome_.mid(prefixoOdbc.size()) : bancoNome_);
        banco_.setUserName(usuario_);
        banco_.setPassword(senha_);
    }

    if (!banco_.open()) {
        const QString mensagem = mensagemErroBD(banco_.lastError());
        desconectar();
        throw ErroBD(mensagem);
    }
    if (sqlite_) {
        try {
            prepararSqlite();
        } catch (const ErroBD&) {
            desconectar(); // a file that is no database must not look connected
            throw;
        }
    }
}

void TConexao::prepararSqlite() {
    // Opening is lazy on SQLite: read the header now, so a file that is no database fails here
    // and not on the first statement.
    executarComando(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    executarComando(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The search of every pending order is mostly SQLite sorting its grouped rows; helper
    // threads sort parts of them at once where there is a core to spare. Short statements
    // sort too little to use them.
    if (QThread::idealThreadCount() > 1)
        executarComando(QStringLiteral("PRAGMA threads = 2"));
    const QVariant handle = banco_.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ErroBD(QStringLiteral("O driver SQLite do Qt não oferece o acesso direto ao banco "
                                    "de que o programa precisa"));
    handleSqlite_ = *static_cast<sqlite3* const*>(handle.constData());
    DialetoSqlite::registrarFuncoes(handleSqlite_);
}

QString TConexao::clausulaTravaLinhas() const {
    return sqlite_ ? QString() : QStringLiteral("FOR UPDATE");
}

QString TConexao::identidadeLinha() const {
    return sqlite_ ? QStringLiteral("CAST(ROWID AS TEXT)") : QStringLiteral("ROWIDTOCHAR(ROWID)");
}

QString TConexao::filtroIdentidadeLinha(const QString& parametro) const {
    return sqlite_ ? QStringLiteral("ROWID = CAST(%1 AS INTEGER)").arg(parametro)
                   : QStringLiteral("ROWID = CHARTOROWID(%1)").arg(parametro);
}

void TConexao::desconectar() {
    descartarComandos();
    handleSqlite_ = nullptr;
    emTransacao_ = false;
    if (banco_.isOpen())
        banco_.close();
}

void TConexao::descartarComandos() {
    // SQLite will not close a handle with a statement still open: the file would stay open.
    for (ComandoBD* comando : std::exchange(comandos_, {}))
        comando->descartar();
}

bool TConexao::conectado() const {
    return banco_.isOpen();
}

void TConexao::executarComando(const QString& comando) {
    QSqlQuery query(banco_);
    if (!query.exec(comando)) {
        const QString mensagem = mensagemErroBD(query.lastError());
        throw ErroBD(mensagem);
    }
}

void TConexao::iniciarTransacao() {
    if (!conectado())
        throw ErroBD(QStringLiteral("Conexão com o banco de dados não está aberta"));
    if (sqlite_)
        executarComando(QStringLiteral("BEGIN IMMEDIATE"));
    else if (!banco_.transaction())
        throw ErroBD(mensagemErroBD(banco_.lastError()));
    emTransacao_ = true;
}

void TConexao::confirmar() {
    if (sqlite_)
        executarComando(QStringLiteral("COMMIT"));
    else if (!banco_.commit())
        throw ErroBD(mensagemErroBD(banco_.lastError()));
    emTransacao_ = false;
}

void TConexao::desfazer() {
    if (!emTransacao_)
        return;
    emTransacao_ = false;
    if (sqlite_) {
        QSqlQuery query(banco_);
        query.exec(QStringLiteral("ROLLBACK"));
    } else {
        banco_.rollback();
    }
}

void TConexao::criarPontoSalvamento(const QString& nome) {
    executarComando(QStringLiteral("SAVEPOINT ") + nome);
}

void TConexao::desfazerAtePonto(const QString& nome) {
    executarComando(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
}

void TConexao::liberarPontoSalvamento(const QString& nome) {
    // Oracle keeps a savepoint until the transaction ends and has no statement to release one.
    if (sqlite_)
        executarComando(QStringLiteral("RELEASE SAVEPOINT ") + nome);
}
