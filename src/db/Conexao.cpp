#include "db/Conexao.h"

#include "db/Comando.h"
#include "db/ComandoSqlite.h"
#include "db/DialetoSqlite.h"
#include "db/ErroBD.h"
#include "db/Odbc.h"
#include "db/PipelinePg.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace {

// Every embedded database this process holds open: SQLite's locks on a file belong to the
// process, so a file of any of them opened and closed anywhere in the program drops them all.
QMutex mutexArquivosAbertos;
std::vector<const TConexao*> conexoesSqliteAbertas;

void anotarAberta(const TConexao* conexao, bool aberta) {
    const QMutexLocker trava(&mutexArquivosAbertos);
    std::erase(conexoesSqliteAbertas, conexao);
    if (aberta)
        conexoesSqliteAbertas.push_back(conexao);
}

const QString prefixoSqlite = QStringLiteral("sqlite:");
const QString prefixoPostgres = QStringLiteral("pgsql:");
const QString prefixoOdbc = QStringLiteral("odbc:");

const QString tiposAceitos =
    QStringLiteral("sqlite:CAMINHO (banco embutido), pgsql:CONEXÃO (PostgreSQL), odbc:DSN (ODBC) "
                   "ou, sem prefixo, o nome de conexão do Oracle");

// The prefix of a name that starts like one of ours ("mysql:", "sqlite3:/x") but is none of
// them, else nothing. An Oracle connect name has a colon only before a port
// ("servidor:1521/ORCL") or inside a descriptor in parentheses.
QString prefixoDesconhecido(const QString& banco) {
    static const QRegularExpression prefixo(QStringLiteral("^([A-Za-z][A-Za-z0-9_+.-]*):(?!\\d)"));
    const QRegularExpressionMatch achado = prefixo.match(banco);
    return achado.hasMatch() ? achado.captured(1) : QString();
}

TConexao::Tipo tipoDoBanco(const QString& banco) {
    if (banco.startsWith(prefixoSqlite))
        return TConexao::Tipo::Sqlite;
    if (banco.startsWith(prefixoPostgres))
        return TConexao::Tipo::Postgres;
    if (banco.startsWith(prefixoOdbc))
        return TConexao::Tipo::Odbc;
    return TConexao::Tipo::Oracle;
}

// Settings of SQLite for the whole process. They only take before SQLite starts; later calls are
// refused and change nothing.
void configurarSqliteDoProcesso() {
    static const bool configurado = [] {
        // SQLite counts every allocation under a global mutex for statistics nobody here reads.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        // Each order of a release is undone alone through a savepoint, whose journal keeps the
        // first image of every page the order writes: about 33 pages (130 KB) for an order of
        // ten items. Past SQLite's default of 64 KB it goes to a temporary file, one write call
        // per page; up to 1 MB it stays in memory.
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 1024 * 1024);
        return true;
    }();
    Q_UNUSED(configurado);
}

// The page cache for a file of `bytes`, in KiB: the whole file plus a tenth for what a run
// adds, at least SQLite's default and at most a bound that keeps the program's memory modest. A
// run of 100,000 orders changes more pages than such a cache holds: with 32 MB it took 7 % less
// CPU and a fifth less system time than with 16 MB, the service's peak near 135 MiB.
qint64 kibCache(qint64 bytes) {
    constexpr qint64 minimo = 2 * 1024, maximo = 32 * 1024;
    return std::clamp(bytes / 1024 + bytes / 10240, minimo, maximo);
}

// The tables every run reads or writes: a file without them is no database of the ERP's.
constexpr const char* tabelasErp =
    "'PCPEDC', 'PCPEDI', 'PCEST', 'PCCORTEI', 'PCEMPR', 'PCCONTRO', "
    "'KZINTEGRACAOORVALIBERAPEDIDO', 'KZINTEGRACAOORVALOGC', 'KZINTEGRACAOORVALOGI'";
constexpr int quantidadeTabelasErp = 9;

// Whether the -wal beside the file holds frames (more than its 32-byte header): SQLite replays
// them into every read of the file.
bool walComQuadros(const QString& arquivo) {
    constexpr qint64 cabecalhoWal = 32;
    return QFileInfo(arquivo + QStringLiteral("-wal")).size() > cabecalhoWal;
}

// The -wal moved into the file before the close does it, so a failure is known: the close's
// own checkpoint says nothing. Passive: a reader of another program is not waited for (its own
// close moves the rest). Nothing is moved while a recovered -wal is still under suspicion.
int checkpointAntesDeFechar(sqlite3* handle) {
    int semCheckpoint = 0;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, -1, &semCheckpoint);
    if (semCheckpoint)
        return SQLITE_OK;
    const int codigo =
        sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED ? SQLITE_OK : codigo;
}

ErroBD naoEBancoDoErp(const QString& caminho, const QString& motivo) {
    return ErroBD::deConfiguracao(
        QStringLiteral("O arquivo \"%1\" não é um banco de dados do ERP (%2); nada foi gravado "
                       "nele. Confira o caminho do banco informado.")
            .arg(CaminhoParaMostrar(caminho), motivo));
}

ErroBD bancoDanificado(const QString& caminho, const QString& motivo) {
    return ErroBD::deConfiguracao(
        QStringLiteral("O banco de dados \"%1\" está danificado e não foi usado; nada foi gravado "
                       "nele. Restaure a cópia de segurança (o arquivo .db, e o -wal só se vier "
                       "da mesma cópia): %2")
            .arg(CaminhoParaMostrar(caminho), motivo));
}

QString textoData(const QDateTime& momento) {
    return momento.toString(QString::fromLatin1(DialetoSqlite::formatoData));
}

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

void TConexao::copiarParametros(const TConexao& outra) {
    definirParametros(outra.bancoNome_, outra.usuario_, outra.senha_);
}

void TConexao::conectar() {
    desconectar();
    transacaoPerdida_ = false;
    banco_ = QSqlDatabase();
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::removeDatabase(nome_);

    tipo_ = tipoDoBanco(bancoNome_);
    dialeto_ = sqlite() ? Dialeto::Sqlite : Dialeto::Oracle;
    if (bancoNome_.trimmed().isEmpty())
        throw ErroBD::deConfiguracao(
            QStringLiteral("Nenhum banco de dados foi informado. Informe ") + tiposAceitos +
            QLatin1Char('.'));
    if (tipo_ == Tipo::Oracle && !prefixoDesconhecido(bancoNome_).isEmpty())
        throw ErroBD::deConfiguracao(
            QStringLiteral("Tipo de banco de dados desconhecido: \"%1:\". Os tipos aceitos são ")
                .arg(prefixoDesconhecido(bancoNome_)) +
            tiposAceitos + QLatin1Char('.'));
    try {
        if (sqlite())
            abrirSqlite();
        else
            abrirServidor();
    } catch (const ErroBD& erro) {
        desconectar(); // a database that failed half-way must not look connected
        // A driver may echo what it could not read of the connection text.
        throw semSegredos(erro);
    }
}

void TConexao::reconectar() {
    try {
        conectar();
    } catch (const ErroBD& erro) {
        throw ErroBD(QStringLiteral("Falha ao conectar ao banco de dados: ") + erro.mensagem(),
                     erro.alcance(), erro.codigo());
    }
}

// Qt's ODBC driver still reports a lost session open: the error it gave says it was lost.
void TConexao::reabrirSePerdida() {
    if (reabrirQuandoPerdida_ && !sqlite() && !emTransacao_ && (!conectado() || transacaoPerdida_))
        reconectar();
}

void TConexao::abrirSqlite() {
    const QString caminho = bancoNome_.mid(prefixoSqlite.size());
    const QFileInfo arquivo(caminho);
    // A missing file must never turn into a new, empty database.
    if (caminho.isEmpty() || !arquivo.isFile())
        throw ErroBD(QStringLiteral("Arquivo de banco de dados não encontrado: \"%1\". Confira o "
                                    "caminho informado e se a pasta está acessível; o programa "
                                    "não cria um banco novo.")
                         .arg(CaminhoParaMostrar(caminho)));
    // SQLite would take an empty file for a new database and write one into it.
    if (arquivo.size() == 0)
        throw naoEBancoDoErp(caminho, QStringLiteral("o arquivo está vazio"));
    // An absolute path never reads as a "file:" URI, however SQLite was built.
    const QByteArray nomeArquivo = QDir::toNativeSeparators(arquivo.absoluteFilePath()).toUtf8();
    sqlite3* handle = nullptr;
    configurarSqliteDoProcesso();
    // One thread uses the handle: SQLite's own mutexes would only cost time.
    if (sqlite3_open_v2(nomeArquivo.constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const ErroBD erro = erroDoSqlite(handle, false);
        sqlite3_close_v2(handle);
        throw erro;
    }
    handleSqlite_ = handle;
    arquivoSqlite_ = arquivo.canonicalFilePath();
    anotarAberta(this, true);
    // A -wal left by a crash, or copied beside the file from elsewhere, is replayed into every
    // read: until the result is known to be sound, closing must not checkpoint it into the file.
    const bool walRecuperado = walComQuadros(arquivo.absoluteFilePath());
    if (walRecuperado)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(handle, tempoEsperaTravaMs);
    DialetoSqlite::registrarFuncoes(handle);
    if (ComandoSqlite::registrarLote(handle) != SQLITE_OK)
        throw erroDoSqlite(handle, false);
    conferirArquivoSqlite(caminho, walRecuperado);
    if (walRecuperado)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    walAtivo_ = consultarSqlite(QStringLiteral("PRAGMA journal_mode")) == QLatin1String("wal");
    executarComando(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // SQLite's default cache of 2 MB makes a release slower the larger the file: a cache as
    // large as the file, up to a limit, reads each page once.
    executarComando(QStringLiteral("PRAGMA cache_size = -%1").arg(kibCache(arquivo.size())));
    // The search of every pending order is mostly SQLite sorting its grouped rows; helper
    // threads sort parts of them at once where there is a core to spare. Short statements
    // sort too little to use them.
    if (QThread::idealThreadCount() > 1)
        executarComando(QStringLiteral("PRAGMA threads = 2"));
}

// Before anything is written: the file must be an SQLite database holding the ERP's tables, and
// with a recovered -wal the two together must pass SQLite's quick check.
void TConexao::conferirArquivoSqlite(const QString& caminho, bool walRecuperado) {
    try {
        // Opening is lazy on SQLite: this first read takes the header (and replays the -wal).
        const QString tabelas = consultarSqlite(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                           "upper(name) IN (%1)")
                .arg(QLatin1String(tabelasErp)));
        if (tabelas.toInt() != quantidadeTabelasErp)
            throw naoEBancoDoErp(caminho, QStringLiteral("faltam as tabelas do ERP"));
        if (!walRecuperado)
            return;
        const QString resultado = consultarSqlite(QStringLiteral("PRAGMA quick_check(1)"));
        // Its findings are SQLite's own English, for a specialist with the file in hand.
        if (resultado != QLatin1String("ok"))
            throw bancoDanificado(caminho, QStringLiteral("a verificação do SQLite encontrou "
                                                          "páginas inconsistentes"));
    } catch (const ErroBD& erro) {
        // SQLite's primary result code, under its extended one.
        switch (erro.codigo().toInt() & 0xff) {
        case SQLITE_NOTADB:
            throw naoEBancoDoErp(caminho, QStringLiteral("o SQLite não o reconhece como banco"));
        case SQLITE_CORRUPT:
            throw bancoDanificado(caminho,
                                  QStringLiteral("o SQLite encontrou páginas danificadas"));
        default:
            throw;
        }
    }
}

// The first column of the first row of a statement on the embedded database, as text.
QString TConexao::consultarSqlite(const QString& sql) {
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* comando = nullptr;
    if (sqlite3_prepare_v2(handleSqlite_, texto.constData(), int(texto.size()), &comando,
                           nullptr) != SQLITE_OK)
        throw erroDoSqlite(handleSqlite_, emTransacao_);
    const int passo = sqlite3_step(comando);
    QString valor;
    if (passo == SQLITE_ROW)
        valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(comando, 0)));
    if (passo != SQLITE_ROW && passo != SQLITE_DONE) {
        const ErroBD erro = erroDoSqlite(handleSqlite_, emTransacao_);
        sqlite3_finalize(comando);
        throw erro;
    }
    sqlite3_finalize(comando);
    return valor;
}

void TConexao::abrirServidor() {
    switch (tipo_) {
    case Tipo::Postgres:
        // libpq's own "key=value" text; Qt's driver adds user and password to it.
        abrirPeloQt(QStringLiteral("QPSQL"), QString(),
                    comSilencioLimitado(bancoNome_.mid(prefixoPostgres.size())));
        break;
    case Tipo::Odbc:
        abrirPorOdbc(bancoNome_.mid(prefixoOdbc.size()));
        break;
    default:
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
            abrirPeloQt(QStringLiteral("QOCI"), bancoNome_, QString());
        else
            abrirPorOdbc(textoOracleOdbc());
    }
    dialeto_ = dialetoDoServidor();
    prepararServidor();
    // From here every statement of the session goes through libpq's pipeline on the driver's
    // own connection, and none through Qt's: the driver's calls wait for each answer, which
    // pipeline mode forbids, and leaving the mode before each of them would cost a wait per
    // statement. Qt keeps opening and closing the session.
    if (tipo_ == Tipo::Postgres)
        pipelinePg_ = PipelinePg::doDriver(banco_.driver()->handle());
}

void TConexao::abrirPeloQt(const QString& driver, const QString& banco, const QString& opcoes) {
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw ErroBD::deConfiguracao(
            QStringLiteral("Driver %1 do Qt não está instalado nesta máquina; "
                           "não é possível abrir o banco \"%2\".")
                .arg(driver, semSenha(bancoNome_)));
    banco_ = QSqlDatabase();
    if (QSqlDatabase::contains(nome_))
        QSqlDatabase::removeDatabase(nome_);
    banco_ = QSqlDatabase::addDatabase(driver, nome_);
    banco_.setDatabaseName(banco);
    banco_.setConnectOptions(opcoes);
    const bool odbc = driver == QLatin1String("QODBC");
    // Through ODBC the user and password are in the connection text already.
    banco_.setUserName(odbc ? QString() : usuario_);
    banco_.setPassword(odbc ? QString() : senha_);
    const bool aberto = banco_.open();
    // Qt keeps the password only to open again, which the program never asks of it.
    banco_.setPassword(QString());
    banco_.setDatabaseName(odbc ? QString() : banco);
    if (aberto)
        return;
    const ErroBD erro = erroDaSessao();
    // A data source or driver the machine does not have, a connection text the driver cannot
    // read: only a person can put that right.
    static const QRegularExpression textoIlegivel(
        QStringLiteral("in connection info string|invalid connection option|invalid integer "
                       "value|invalid URI|invalid (sslmode|target_session_attrs) value"));
    if (erro.codigo() == QLatin1String("IM002") || erro.codigo() == QLatin1String("IM003"))
        throw ErroBD::deConfiguracao(erro.mensagem());
    if (textoIlegivel.match(erro.mensagem()).hasMatch())
        throw ErroBD::deConfiguracao(QStringLiteral("Texto de conexão inválido; confira o nome "
                                                    "do banco informado. ") +
                                     erro.mensagem());
    throw erro;
}

// A server that stops answering without closing (a network cut off) would keep the run waiting
// for ever, holding its locks: the system probes a silent connection after 10 s, every 5 s,
// and gives it up after 3 probes or 30 s of data unacknowledged; a new connection waits 10 s at
// most. Settings the text gives itself stay; a URI is left as it is.
QString TConexao::comSilencioLimitado(const QString& conninfo) {
    static const QStringList padrao{"keepalives=1",           "keepalives_idle=10",
                                    "keepalives_interval=5",  "keepalives_count=3",
                                    "tcp_user_timeout=30000", "connect_timeout=10"};
    if (conninfo.contains(QLatin1String("://")))
        return conninfo;
    QString completo = conninfo;
    for (const QString& ajuste : padrao) {
        const QString chave = ajuste.section(QLatin1Char('='), 0, 0);
        if (!QRegularExpression(QStringLiteral("\\b%1\\s*=").arg(chave)).match(conninfo).hasMatch())
            completo += QLatin1Char(' ') + ajuste;
    }
    return completo;
}

// The connection text with the user and password the program was given, where it names none.
QString TConexao::comCredenciais(const QString& texto) const {
    static const QRegularExpression uid(QStringLiteral("(^|;)\\s*UID\\s*="),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pwd(QStringLiteral("(^|;)\\s*PWD\\s*="),
                                        QRegularExpression::CaseInsensitiveOption);
    QString completo = texto;
    if (!usuario_.isEmpty() && !uid.match(texto).hasMatch())
        completo += QStringLiteral(";UID=") + Odbc::valorConexao(usuario_);
    if (!senha_.isEmpty() && !pwd.match(texto).hasMatch())
        completo += QStringLiteral(";PWD=") + Odbc::valorConexao(senha_);
    return completo;
}

// A server that does not answer (a network cut off) is given up after 10 s of trying to connect,
// as through libpq.
const QString limiteConexaoOdbc = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10");

void TConexao::abrirPorOdbc(const QString& texto) {
    abrirPeloQt(QStringLiteral("QODBC"), Odbc::textoParaQt(comCredenciais(texto)),
                limiteConexaoOdbc);
    if (banco_.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return;
    // PostgreSQL's driver takes the settings a release needs only as it connects.
    banco_.close();
    abrirPeloQt(QStringLiteral("QODBC"),
                Odbc::textoParaQt(comCredenciais(Odbc::textoConexaoPostgres(texto))),
                limiteConexaoOdbc);
}

// An Oracle connect name on a machine without Qt's Oracle driver: Oracle's own ODBC driver.
QString TConexao::textoOracleOdbc() const {
    const QString driver = Odbc::driverOracle(Odbc::driversInstalados(),
                                              qEnvironmentVariable(Odbc::variavelDriverOracle));
    if (driver.isEmpty())
        throw ErroBD::deConfiguracao(
            QStringLiteral("Nenhum driver do Oracle está instalado nesta máquina para abrir o "
                           "banco \"%1\". Instale o Oracle Instant Client com o seu pacote ODBC "
                           "e registre o driver ODBC (odbc_install.exe); com mais de um driver, "
                           "informe o escolhido na variável de ambiente %2.")
                .arg(semSenha(bancoNome_), QLatin1String(Odbc::variavelDriverOracle)));
    return Odbc::textoConexaoOracle(driver, bancoNome_, QString(), QString());
}

TConexao::Dialeto TConexao::dialetoDoServidor() const {
    if (tipo_ == Tipo::Postgres)
        return Dialeto::Postgres;
    switch (banco_.driver()->dbmsType()) {
    case QSqlDriver::Oracle:
        return Dialeto::Oracle;
    case QSqlDriver::PostgreSQL:
        return Dialeto::Postgres;
    default:
        throw ErroBD::deConfiguracao(
            QStringLiteral("O banco \"%1\" não é Oracle nem PostgreSQL: o programa trabalha "
                           "apenas com o Oracle do ERP e com PostgreSQL com a extensão orafce.")
                .arg(semSenha(bancoNome_)));
    }
}

ErroBD TConexao::erroDoComando(const QSqlQuery& query) {
    if (!odbc())
        return anotado(erroDoDriver(query.lastError()));
    return anotado(erroDoOdbc(
        query.lastError(), Odbc::estadoSql(query.result()->handle(), Odbc::TipoHandle::Comando)));
}

ErroBD TConexao::erroDaSessao() {
    if (!odbc())
        return anotado(erroDoDriver(banco_.lastError()));
    const QVariant handle = banco_.isOpen() ? banco_.driver()->handle() : QVariant();
    return anotado(
        erroDoOdbc(banco_.lastError(), Odbc::estadoSql(handle, Odbc::TipoHandle::Conexao)));
}

ErroBD TConexao::anotado(const ErroBD& erro) {
    if (erro.alcance() == TAlcanceErro::Transacao)
        transacaoPerdida_ = true;
    return erro;
}

// PostgreSQL ends a transaction that met an error with a ROLLBACK when told to COMMIT, and a
// driver that does not look at the answer reports success: a statement tells first.
void TConexao::conferirTransacaoViva() {
    if (dialeto_ == Dialeto::Postgres)
        executarComando(QStringLiteral("SELECT 1"));
}

bool TConexao::odbc() const {
    return banco_.isValid() && banco_.driverName() == QLatin1String("QODBC");
}

void TConexao::prepararServidor() {
    if (dialeto_ == Dialeto::Oracle) {
        // Dates travel as wall-clock text (valorParaBanco); the session reads them in that form,
        // whichever driver reaches Oracle.
        executarComando(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = "
                                       "'YYYY-MM-DD HH24:MI:SS'"));
        return;
    }
    QSqlQuery orafce(banco_);
    if (!orafce.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'orafce'")))
        throw erroDoComando(orafce);
    if (!orafce.next())
        throw ErroBD::deConfiguracao(
            QStringLiteral("O banco PostgreSQL não tem a extensão orafce, de que o programa "
                           "precisa; instale-a no servidor e prepare o banco com os scripts de "
                           "db/postgresql, que a criam."));
    // Oracle's functions (orafce's schema) before the built-in ones of the same name; the
    // program's tables stay in public.
    executarComando(QStringLiteral("SET search_path = public, oracle, pg_catalog"));
    executarComando(QStringLiteral("SET datestyle = ISO"));
    executarComando(QStringLiteral("SET lock_timeout = %1").arg(tempoEsperaTravaMs));
    // The server's side of a silent network: the session of a program it no longer hears ends
    // within about half a minute, and the run's locks go with it (a TCP session; a local socket
    // ignores them).
    executarComando(QStringLiteral("SELECT set_config('tcp_keepalives_idle', '10', false), "
                                   "set_config('tcp_keepalives_interval', '5', false), "
                                   "set_config('tcp_keepalives_count', '3', false), "
                                   "set_config('tcp_user_timeout', '30000', false)"));
    // SYSDATE and every time stamp in the program's own zone, as Oracle's server clock would
    // be where server and program sit in one place.
    const QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    QSqlQuery fuso(banco_);
    fuso.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false), "
                                "set_config('orafce.timezone', ?, false)"));
    fuso.addBindValue(zona);
    fuso.addBindValue(zona);
    if (!fuso.exec())
        throw ErroBD(QStringLiteral("O servidor não aceita o fuso horário \"%1\": %2")
                         .arg(zona, erroDoComando(fuso).mensagem()));
}

namespace {

using Padrao = QRegularExpression;

// The forms a database name carries a password in, the password in group 2: libpq's
// "password=" (a value in quotes may hold spaces and escaped quotes; a bare one runs to the next
// "key="), ODBC's "PWD=" and "Password=" (a value in braces, or up to ';'), libpq's URI
// ("postgresql://usuario:senha@servidor"), Oracle's "usuario/senha@banco".
const Padrao& senhaLibpq() {
    static const Padrao padrao(
        QStringLiteral("\\b(password)\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'?|\"(?:[^\"\\\\]|\\\\.)*\"?|"
                       "[^\\s'\"]\\S*(?:\\s+(?![\\w.-]+\\s*=)[^\\s=]+)*|)"),
        Padrao::CaseInsensitiveOption);
    return padrao;
}

const Padrao& senhaOdbc() {
    static const Padrao padrao(
        QStringLiteral("\\b(pwd|password)\\s*=\\s*(\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
        Padrao::CaseInsensitiveOption);
    return padrao;
}

const Padrao& senhaUri() {
    static const Padrao padrao(QStringLiteral("(://[^:/@\\s]*):([^@\\s]*)@"));
    return padrao;
}

const Padrao& senhaOracle() {
    static const Padrao padrao(QStringLiteral("([\\w$#.\"]+)/(\"[^\"]*\"|[^@\\s/\"]*)@"));
    return padrao;
}

} // namespace

QString TConexao::semSenha(const QString& banco) {
    QString texto = banco;
    if (texto.startsWith(prefixoSqlite))
        return texto;
    if (texto.startsWith(prefixoOdbc))
        return texto.replace(senhaOdbc(), QStringLiteral("\\1=***"));
    texto.replace(senhaLibpq(), QStringLiteral("password=***"));
    texto.replace(senhaUri(), QStringLiteral("\\1:***@"));
    return texto.replace(senhaOracle(), QStringLiteral("\\1/***@"));
}

// Every text that may be the password or a piece of it: the one given, and whatever the
// database name carries in a password's place, whole and word by word (a driver that misreads
// an unquoted value with a space echoes its second word). Pieces too short to be told from
// ordinary words are left alone.
QStringList TConexao::segredos() const {
    QStringList achados{senha_};
    if (!bancoNome_.startsWith(prefixoSqlite))
        for (const Padrao* padrao : {&senhaLibpq(), &senhaOdbc(), &senhaUri(), &senhaOracle()})
            for (auto i = padrao->globalMatch(bancoNome_); i.hasNext();) {
                QString valor = i.next().captured(2);
                achados << valor;
                if (valor.size() >= 2 && QStringLiteral("'\"{").contains(valor.front()))
                    valor = valor.mid(1, valor.size() - 2);
                achados << valor << valor.split(QRegularExpression(QStringLiteral("\\s+")));
            }
    QStringList segredos;
    for (const QString& achado : achados)
        if (achado.trimmed().size() >= 3 && !segredos.contains(achado))
            segredos << achado;
    std::sort(segredos.begin(), segredos.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return segredos;
}

ErroBD TConexao::semSegredos(const ErroBD& erro) const {
    QString mensagem = erro.mensagem();
    for (const QString& segredo : segredos())
        mensagem.replace(segredo, QStringLiteral("***"));
    return mensagem == erro.mensagem() ? erro : erro.comMensagem(mensagem);
}

bool TConexao::arquivoDoBanco(const QString& caminho) const {
    if (!handleSqlite_ || caminho.isEmpty())
        return false;
    const QFileInfo arquivo(caminho);
    // A file that does not exist yet has no links of its own to resolve; its folder may.
    const QString real = arquivo.exists() ? arquivo.canonicalFilePath()
                                          : QDir(arquivo.absolutePath()).canonicalPath() +
                                                QLatin1Char('/') + arquivo.fileName();
    // Case aside: on a file system that ignores it, "ERP.DB-WAL" is the same file.
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        if (real.compare(arquivoSqlite_ + QLatin1String(sufixo), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TConexao::clausulaTravaLinhas() const {
    return sqlite() ? QString() : QStringLiteral("FOR UPDATE SKIP LOCKED");
}

QString TConexao::clausulaTravaSemEspera() const {
    return sqlite() ? QString() : QStringLiteral("FOR UPDATE NOWAIT");
}

QString TConexao::identidadeLinha(const QString& tabela) const {
    switch (dialeto_) {
    case Dialeto::Sqlite:
        return QStringLiteral("CAST(%1.ROWID AS TEXT)").arg(tabela);
    case Dialeto::Postgres:
        return QStringLiteral("CAST(%1.ctid AS TEXT)").arg(tabela);
    default:
        return QStringLiteral("ROWIDTOCHAR(%1.ROWID)").arg(tabela);
    }
}

QString TConexao::filtroIdentidadeLinha(const QString& parametro) const {
    switch (dialeto_) {
    case Dialeto::Sqlite:
        return QStringLiteral("ROWID = CAST(%1 AS INTEGER)").arg(parametro);
    case Dialeto::Postgres:
        return QStringLiteral("ctid = CAST(CAST(%1 AS TEXT) AS tid)").arg(parametro);
    default:
        return QStringLiteral("ROWID = CHARTOROWID(%1)").arg(parametro);
    }
}

QString TConexao::textoParaBanco(const QString& sql) const {
    // Oracle reads a bare SYSDATE; SQLite and PostgreSQL only have the function.
    if (dialeto_ != Dialeto::Oracle)
        return DialetoSqlite::reescreverSysdate(sql);
    return sql;
}

QString TConexao::textoRepetido(const QString& sql, int vezes) const {
    QStringList textos;
    for (int i = 0; i < vezes; ++i)
        textos << sql;
    // Oracle runs one statement a call, but takes a block of them; PostgreSQL runs a text of
    // several statements in one call.
    if (dialeto_ == Dialeto::Oracle)
        return QStringLiteral("BEGIN\n") + textos.join(QStringLiteral(";\n")) +
               QStringLiteral(";\nEND;");
    return textos.join(QStringLiteral(";\n"));
}

QVariant TConexao::valorParaBanco(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime momento = valor.toDateTime();
        return momento.isValid() ? QVariant(textoData(momento))
                                 : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDate: {
        const QDate dia = valor.toDate();
        return dia.isValid() ? QVariant(textoData(QDateTime(dia, QTime(0, 0))))
                             : QVariant(QMetaType::fromType<QString>());
    }
    default:
        return valor;
    }
}

void TConexao::desconectar() {
    descartarComandos();
    fecharSqlite();
    emTransacao_ = false;
    pipelinePg_.reset(); // before the driver frees the connection under it
    if (banco_.isOpen())
        banco_.close();
}

void TConexao::fecharSqlite() noexcept {
    // Each close tells its own: a close with nothing open has nothing to tell.
    avisoAoFechar_.clear();
    if (!handleSqlite_)
        return;
    const int checkpoint = checkpointAntesDeFechar(handleSqlite_);
    // close_v2: a statement that somehow outlived descartarComandos() keeps the handle only
    // until it goes, instead of keeping the file open for good.
    anotarAberta(this, false);
    sqlite3_close_v2(std::exchange(handleSqlite_, nullptr));
    if (checkpoint != SQLITE_OK && walComQuadros(arquivoSqlite_))
        avisoAoFechar_ =
            QStringLiteral("Aviso: o arquivo \"%1-wal\" não pôde ser incorporado ao banco ao "
                           "fechar (%2) e guarda as últimas liberações; copie os três arquivos "
                           "juntos (o .db, o -wal e o -shm), ou abra o banco de novo, com espaço "
                           "livre no disco, para que o -wal seja incorporado.")
                .arg(CaminhoParaMostrar(arquivoSqlite_),
                     erroDoCodigoSqlite(checkpoint, QString()).mensagem().section(':', 0, 0));
}

bool TConexao::arquivoDeBancoAberto(const QString& caminho) {
    const QMutexLocker trava(&mutexArquivosAbertos);
    return std::any_of(conexoesSqliteAbertas.begin(), conexoesSqliteAbertas.end(),
                       [&](const TConexao* conexao) { return conexao->arquivoDoBanco(caminho); });
}

void TConexao::descartarComandos() {
    // SQLite will not close a handle with a statement still open: the file would stay open.
    for (ComandoBD* comando : std::exchange(comandos_, {}))
        comando->descartar();
}

bool TConexao::conectado() const {
    return sqlite() ? handleSqlite_ != nullptr : banco_.isOpen();
}

void TConexao::executarComando(const QString& comando) {
    if (sqlite()) {
        if (!handleSqlite_)
            throw ErroBD(QStringLiteral("Conexão com o banco de dados não está aberta"));
        const QByteArray texto = comando.toUtf8();
        if (sqlite3_exec(handleSqlite_, texto.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw erroDoSqlite(handleSqlite_, emTransacao_);
        return;
    }
    if (pipelinePg_) {
        pipelinePg_->enviarTexto(comando.toUtf8(), etiqueta_);
        pipelinePg_->sincronizar();
        return;
    }
    QSqlQuery query(banco_);
    if (!query.exec(comando))
        throw erroDoComando(query);
}

void TConexao::enviarComando(const QString& comando) {
    if (sqlite() && handleSqlite_) {
        std::unique_ptr<ComandoBD>& preparado = comandosEnviados_[comando];
        if (!preparado || !preparado->valido())
            preparado = ComandoBD::preparar(*this, comando);
        try {
            preparado->executar();
        } catch (...) {
            preparado->encerrar();
            throw;
        }
        preparado->encerrar();
        return;
    }
    if (!pipelinePg_)
        return executarComando(comando);
    if (!conectado())
        throw ErroBD(QStringLiteral("Conexão com o banco de dados não está aberta"));
    pipelinePg_->enviarTexto(comando.toUtf8(), etiqueta_);
}

// Two programs starting a run at once on a file still in rollback mode both switch it to WAL.
// SQLite refuses one of them at once instead of letting it wait (the switch reads the file
// first, and a reader asking to write while another writer waits would deadlock): that one waits
// for the other's switch as for any lock, then finds the file in WAL mode.
bool TConexao::ativarWal() {
    const QDeadlineTimer prazo(tempoEsperaTravaMs);
    for (;;) {
        try {
            return consultarSqlite(QStringLiteral("PRAGMA journal_mode = WAL")) ==
                   QLatin1String("wal");
        } catch (const ErroBD& erro) {
            if (!erro.travamento() || prazo.hasExpired())
                throw;
        }
        QThread::msleep(20);
    }
}

void TConexao::iniciarTransacao() {
    if (!conectado())
        throw ErroBD(QStringLiteral("Conexão com o banco de dados não está aberta"));
    if (sqlite()) {
        // Readers (the window's searches, another program) see the last committed state while
        // a run holds the write lock. The file keeps the mode; it is set by the first write, so
        // that a start refused (a login, a routine) leaves the file as it found it. Another
        // program holding the file keeps the mode as it is until a later write.
        if (!walAtivo_)
            walAtivo_ = ativarWal();
        executarComando(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (pipelinePg_)
        pipelinePg_->iniciarTransacao(etiqueta_);
    else if (!banco_.transaction())
        throw erroDaSessao();
    emTransacao_ = true;
    transacaoPerdida_ = false;
}

void TConexao::confirmar() {
    if (sqlite()) {
        executarComando(QStringLiteral("COMMIT"));
    } else if (pipelinePg_) {
        pipelinePg_->confirmar();
    } else {
        conferirTransacaoViva();
        if (!banco_.commit())
            throw erroDaSessao();
    }
    emTransacao_ = false;
}

void TConexao::desfazer() {
    if (!emTransacao_)
        return;
    emTransacao_ = false;
    if (!sqlite()) {
        // A server that cannot be told to roll back (a lost connection) discards the
        // transaction with the session; closing ours makes sure it ends and that nothing runs
        // on it again before a new connection.
        if (pipelinePg_ ? !pipelinePg_->desfazer() : !desfazerPeloQt())
            desconectar();
        return;
    }
    if (!handleSqlite_)
        return;
    // SQLite may already have rolled back on its own (a full disk, an I/O error).
    if (sqlite3_exec(handleSqlite_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK ||
        sqlite3_get_autocommit(handleSqlite_))
        return;
    // The handle could not undo the run: closing it and opening the file again makes SQLite
    // find the unfinished transaction and undo it from the journal before any read.
    const QString motivo = QString::fromUtf8(sqlite3_errmsg(handleSqlite_));
    try {
        conectar();
    } catch (const ErroBD& erro) {
        throw ErroBD(QStringLiteral("Não foi possível desfazer a transação: %1; ao reabrir o "
                                    "banco: %2")
                         .arg(motivo, erro.mensagem()));
    }
}

// A driver may report the rollback of a session it lost as done: after an error that ended the
// transaction, a statement tells whether the session is still there.
bool TConexao::desfazerPeloQt() {
    if (!banco_.rollback())
        return false;
    if (!std::exchange(transacaoPerdida_, false))
        return true;
    QSqlQuery sonda(banco_);
    return sonda.exec(QStringLiteral("SELECT 1 FROM DUAL"));
}

void TConexao::travarTabela(const QString& tabela) {
    switch (dialeto_) {
    case Dialeto::Sqlite:
        return;
    case Dialeto::Postgres:
        // lock_timeout bounds the wait.
        executarComando(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tabela));
        return;
    default:
        executarComando(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE WAIT %2")
                            .arg(tabela)
                            .arg(tempoEsperaTravaMs / 1000));
    }
}

void TConexao::planejarPorChaves() {
    // SQLite's planner always probes an index it has; Oracle's is left to its statistics; through
    // ODBC the session keeps the server's own planning.
    if (!pipelinePg_)
        return;
    // A statement prepared on the session keeps the plan made at its first runs, when a table
    // the run fills was still one page, where a scan costs less than any index. Disabled here,
    // a scan, a bitmap or a hash over a whole table is taken only where no index serves.
    enviarComando(QStringLiteral("SELECT set_config('enable_seqscan', 'off', true), "
                                 "set_config('enable_bitmapscan', 'off', true), "
                                 "set_config('enable_hashjoin', 'off', true), "
                                 "set_config('enable_mergejoin', 'off', true)"));
}

void TConexao::sincronizar() {
    // Only PostgreSQL's pipeline sends ahead; every other backend has answered already.
    if (pipelinePg_)
        pipelinePg_->sincronizar();
}

void TConexao::criarPontoSalvamento(const QString& nome) {
    enviarComando(QStringLiteral("SAVEPOINT ") + nome);
}

void TConexao::desfazerAtePonto(const QString& nome) {
    enviarComando(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
}

void TConexao::liberarPontoSalvamento(const QString& nome) {
    // Oracle keeps a savepoint until the transaction ends and has no statement to release one;
    // SQLite and PostgreSQL would keep every one of a long run.
    if (dialeto_ != Dialeto::Oracle)
        enviarComando(QStringLiteral("RELEASE SAVEPOINT ") + nome);
}
