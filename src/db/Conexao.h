#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

class ComandoBD;
class PipelinePg;
struct sqlite3;

class QSqlQuery;
class ErroBD;

// The program's one database connection. The way to the database is chosen by its name:
// "sqlite:PATH" is the embedded database, on SQLite's own interface; "pgsql:CONNINFO" is a
// PostgreSQL server with the orafce extension, through Qt's driver; "odbc:DSN" (a data source
// name or a connection text) goes through ODBC; anything else is an Oracle connect name, handed
// to Qt's Oracle driver where it is installed, else to Oracle's ODBC driver. The dialect follows
// the server found at the end of the way, whatever the name's prefix.
class TConexao {
public:
    // The way to the database.
    enum class Tipo { Sqlite, Postgres, Oracle, Odbc };
    // The SQL the database speaks.
    enum class Dialeto { Sqlite, Postgres, Oracle };

    explicit TConexao(const QString& nomeConexao = QStringLiteral("BDWinthor"));
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    const QString& nome() const { return nome_; }

    // The parameter lines the connection was last given; "Password=" is kept but never shown.
    const QStringList& parametros() const { return parametros_; }
    void definirParametros(const QString& banco, const QString& usuario, const QString& senha);
    // The same database, user and password as `outra`, for a second connection to it.
    void copiarParametros(const TConexao& outra);

    // Opens with the current parameters; throws ErroBD with the database's message.
    void conectar();
    // Opens again after a lost session; the error says that connecting failed.
    void reconectar();
    // For a connection that asks it (the screens'), a server session lost on the way is opened
    // again by the next statement outside a transaction (TQuery): its lookups would otherwise
    // fail until the program started again. The engine opens its own again before its next work.
    void reabrirQuandoPerdida(bool reabrir) { reabrirQuandoPerdida_ = reabrir; }
    void reabrirSePerdida();
    void desconectar();
    bool conectado() const;
    // What the last close of the embedded file left undone that a person must know, else
    // empty: a -wal that could not be moved into the file (a full disk) holds the last releases.
    const QString& avisoAoFechar() const { return avisoAoFechar_; }

    // Whether `caminho` names one of the files of the open embedded database (the database, its
    // -wal, -shm or -journal), through whatever links or spelling: nothing of the program but
    // SQLite may open those.
    bool arquivoDoBanco(const QString& caminho) const;
    // The same question for every embedded database the process holds open.
    static bool arquivoDeBancoAberto(const QString& caminho);

    Tipo tipo() const { return tipo_; }
    bool sqlite() const { return tipo_ == Tipo::Sqlite; }
    // Known once connected.
    Dialeto dialeto() const { return dialeto_; }
    // Whether statements go through Qt's ODBC driver.
    bool odbc() const;

    // The error of a statement, or of the session itself, through one of Qt's drivers, read by
    // what it is on the server behind the driver.
    // An error that ended the session or its transaction is noted: nothing more is sent on it.
    ErroBD erroDoComando(const QSqlQuery& query);
    ErroBD erroDaSessao();

    // Dialect questions, so the engine never tests which backend it runs on.
    // The clause that locks the rows a SELECT reads until the transaction ends, leaving out at
    // once the rows another session holds ("" where the whole database is locked by the
    // transaction instead).
    QString clausulaTravaLinhas() const;
    // The clause that locks the rows a SELECT reads, or fails at once when another session
    // holds one ("" where the transaction locks the whole database).
    QString clausulaTravaSemEspera() const;
    // An expression that selects the identity of a row of `tabela` as text, and a condition
    // that finds the row again by that text bound to `parametro` (":NAME").
    QString identidadeLinha(const QString& tabela) const;
    QString filtroIdentidadeLinha(const QString& parametro) const;
    // The statement as this database runs it: a bare SYSDATE becomes the call SYSDATE() where
    // the database only knows the function.
    QString textoParaBanco(const QString& sql) const;
    // `sql` (with "?" placeholders) `vezes` times in one text that runs each in turn, the
    // placeholders of the first run first.
    QString textoRepetido(const QString& sql, int vezes) const;
    // A date or date-time as it is bound: the wall-clock text "yyyy-MM-dd HH:mm:ss", which no
    // time zone of the program, the driver or the server can shift. Other values pass as given.
    static QVariant valorParaBanco(const QVariant& valor);

    // The database name as it may be shown: a password inside a server's connection text
    // ("password=...") reads "***".
    static QString semSenha(const QString& banco);

    // Qt's connection for the server backends (invalid on SQLite).
    QSqlDatabase& banco() { return banco_; }
    // SQLite's own handle while the embedded database is open, else nullptr.
    sqlite3* handleSqlite() const { return handleSqlite_; }
    // The pipeline every statement on a PostgreSQL session goes through, else nullptr.
    PipelinePg* pipelinePg() const { return pipelinePg_.get(); }

    // A release transaction: on SQLite it takes the write lock at once (BEGIN IMMEDIATE),
    // waiting up to the busy timeout, so two programs never interleave their runs.
    void iniciarTransacao();
    void confirmar();
    // Undoes the open transaction. When the database refuses the ROLLBACK, the embedded file is
    // closed and opened again, which plays its journal back (ErroBD when even that fails, so no
    // caller reports a rollback that did not happen); a server's session is closed, which ends
    // its transaction there.
    void desfazer();
    bool emTransacao() const { return emTransacao_; }

    // Keeps every other transaction that writes `tabela` waiting until this one ends (reads go
    // on): a server's table locked in exclusive mode, waiting for it as long as for a row. On
    // SQLite the transaction holds the whole file already.
    void travarTabela(const QString& tabela);
    // Until the transaction ends, the statements it runs find their rows through the indexes of
    // their keys, whatever the server's statistics say of the tables' sizes: a run reads and
    // writes one order at a time, and a plan the server keeps from a table's first rows (a log
    // still empty) would go on scanning it as it grows, one made for a small table (a branch's
    // stock) reads it whole for every order. Only on PostgreSQL through libpq.
    void planejarPorChaves();

    // Savepoints inside the open transaction, so one order of a run can be undone alone.
    void criarPontoSalvamento(const QString& nome);
    void desfazerAtePonto(const QString& nome);
    void liberarPontoSalvamento(const QString& nome);

    // A mark for what the program sends next, carried by the error of any statement sent
    // under it (ErroBD::etiqueta): with statements sent ahead of their answers, an error comes
    // later than the call that sent it.
    void definirEtiqueta(qint64 etiqueta) { etiqueta_ = etiqueta; }
    qint64 etiqueta() const { return etiqueta_; }
    // Waits for the answers of every statement sent ahead; throws the first error among them.
    void sincronizar();

    // Milliseconds a run waits for a lock held by another program before giving up.
    static constexpr int tempoEsperaTravaMs = 10000;

private:
    friend class ComandoBD;

    void abrirSqlite();
    void conferirArquivoSqlite(const QString& caminho, bool walRecuperado);
    QString consultarSqlite(const QString& sql);
    bool ativarWal();
    void abrirServidor();
    void abrirPeloQt(const QString& driver, const QString& banco, const QString& opcoes);
    void abrirPorOdbc(const QString& texto);
    QString comCredenciais(const QString& texto) const;
    static QString comSilencioLimitado(const QString& conninfo);
    QString textoOracleOdbc() const;
    Dialeto dialetoDoServidor() const;
    QStringList segredos() const;
    ErroBD semSegredos(const ErroBD& erro) const;
    ErroBD anotado(const ErroBD& erro);
    void conferirTransacaoViva();
    bool desfazerPeloQt();
    void prepararServidor();
    void fecharSqlite() noexcept;
    void executarComando(const QString& comando);
    // Ahead of its answer where the connection sends ahead (PostgreSQL in a transaction).
    void enviarComando(const QString& comando);
    void descartarComandos();

    QString nome_;
    QStringList parametros_;
    // The open embedded database's file, with links resolved.
    QString arquivoSqlite_;
    QString avisoAoFechar_;
    bool walAtivo_ = false; // the embedded file in WAL mode
    QString bancoNome_;
    QString usuario_;
    QString senha_;
    Tipo tipo_ = Tipo::Oracle;
    Dialeto dialeto_ = Dialeto::Oracle;
    bool emTransacao_ = false;
    bool reabrirQuandoPerdida_ = false;
    // A Qt driver's statement met a lost session or a transaction the server gave up.
    bool transacaoPerdida_ = false;
    qint64 etiqueta_ = -1;
    QSqlDatabase banco_;
    sqlite3* handleSqlite_ = nullptr;
    std::unique_ptr<PipelinePg> pipelinePg_;
    // Every statement prepared on the open connection, released before it closes.
    std::vector<ComandoBD*> comandos_;
    // The savepoint commands, prepared once on SQLite: a run gives two per order, and parsing
    // one costs SQLite more than running it. Declared after comandos_, which they leave first.
    std::map<QString, std::unique_ptr<ComandoBD>> comandosEnviados_;
};
