#include "db/PipelinePg.h"

#include <QSqlError>
#include <libpq-fe.h>

namespace {

// More statements than this queued without an answer, and a wait is made anyway: the server
// writes its answers while it reads, and a client that only writes could fill both sockets'
// buffers and wait for a server that waits for it. An order of the release queues a few dozen.
constexpr int maximoSemSincronia = 1000;

// A server's error as the rest of the layer words it: the same cleaning of the server's frame
// as for Qt's driver, a SQLSTATE for its reach.
ErroBD erroDoResultado(const PGresult* resultado, PGconn* conexao) {
    const char* estado = resultado ? PQresultErrorField(resultado, PG_DIAG_SQLSTATE) : nullptr;
    const QString codigo = QString::fromLatin1(estado ? estado : "");
    QString texto = QString::fromUtf8(resultado ? PQresultErrorMessage(resultado) : "");
    if (texto.trimmed().isEmpty())
        texto = QString::fromUtf8(PQerrorMessage(conexao));
    texto = mensagemErroBD(QSqlError(QString(), texto, QSqlError::StatementError, codigo));
    // libpq's own report of a broken connection has no SQLSTATE.
    if (codigo.isEmpty() && PQstatus(conexao) == CONNECTION_BAD)
        return erroDoServidor(QStringLiteral("08006"), texto);
    return erroDoServidor(codigo, texto);
}

// The server's notices ("there is no transaction in progress") are English notes for whoever
// debugs, not for an operator nor a service's log: they go with Qt's own debug messages.
void aoAvisar(void*, const char* aviso) {
    qDebug("PostgreSQL: %s", aviso);
}

} // namespace

PipelinePg::PipelinePg(PGconn* conexao) : conexao_(conexao) {
    if (!conexao_ || PQenterPipelineMode(conexao_) != 1)
        throw erroDoResultado(nullptr, conexao_);
    PQsetNoticeProcessor(conexao_, aoAvisar, nullptr);
}

std::unique_ptr<PipelinePg> PipelinePg::doDriver(const QVariant& handle) {
    // Qt's driver declares the handle's type under libpq's name or its struct's.
    const char* tipo = handle.typeName();
    if (!tipo || (qstrcmp(tipo, "PGconn*") != 0 && qstrcmp(tipo, "pg_conn*") != 0))
        throw ErroBD(QStringLiteral("O driver do PostgreSQL não forneceu a conexão da libpq"));
    return std::make_unique<PipelinePg>(*static_cast<PGconn* const*>(handle.constData()));
}

PipelinePg::~PipelinePg() {
    for (Pendente& pendente : fila_)
        if (pendente.resposta)
            pendente.resposta->estado = RespostaPg::Estado::Descartada;
}

void PipelinePg::conferirSessao() const {
    if (perdida_)
        throw erroDoServidor(QStringLiteral("08006"),
                             QStringLiteral("a sessão com o servidor foi encerrada"));
}

QByteArray PipelinePg::preparado(const QByteArray& sql, qint64 etiqueta) {
    const auto achado = preparados_.constFind(sql);
    if (achado != preparados_.constEnd())
        return *achado;
    conferirSessao();
    const QByteArray nome = "lp_" + QByteArray::number(++proximoNome_);
    // No types given: the server infers each parameter's type from where it stands, as it did
    // for the untyped literals Qt's driver wrote into its EXECUTE text.
    conferirEnvio(PQsendPrepare(conexao_, nome.constData(), sql.constData(), 0, nullptr));
    preparados_.insert(sql, nome);
    enfileirar({Pendente::Tipo::Preparo, etiqueta, {}, sql});
    return nome;
}

void PipelinePg::enviar(const QByteArray& nome, const ValoresPg& valores, qint64 etiqueta,
                        std::shared_ptr<RespostaPg> resposta) {
    conferirSessao();
    std::vector<const char*> textos(valores.textos.size());
    for (size_t i = 0; i < textos.size(); ++i)
        textos[i] = valores.nulos[i] ? nullptr : valores.textos[i].constData();
    conferirEnvio(PQsendQueryPrepared(conexao_, nome.constData(), int(textos.size()), textos.data(),
                                      nullptr, nullptr, 0));
    enfileirar({Pendente::Tipo::Comando, etiqueta, std::move(resposta), {}});
}

void PipelinePg::enviarTexto(const QByteArray& sql, qint64 etiqueta,
                             std::shared_ptr<RespostaPg> resposta) {
    conferirSessao();
    conferirEnvio(
        PQsendQueryParams(conexao_, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0));
    enfileirar({Pendente::Tipo::Comando, etiqueta, std::move(resposta), {}});
}

void PipelinePg::conferirEnvio(int enviou) {
    if (enviou == 1)
        return;
    const ErroBD erro = erroDoResultado(nullptr, conexao_);
    if (PQstatus(conexao_) == CONNECTION_BAD)
        perderSessao(erro);
    throw erro;
}

void PipelinePg::enfileirar(Pendente pendente) {
    const bool comando = pendente.tipo == Pendente::Tipo::Comando;
    fila_.push_back(std::move(pendente));
    ++semSincronia_;
    // A preparation travels with the first run of its statement.
    if (comando && (!emTransacao_ || semSincronia_ >= maximoSemSincronia))
        sincronizar();
}

void PipelinePg::sincronizar() {
    conferirSessao();
    if (fila_.empty())
        return;
    ++esperas_;
    semSincronia_ = 0;
    conferirEnvio(PQpipelineSync(conexao_));
    fila_.push_back({Pendente::Tipo::Sincronia, -1, {}, {}});
    lerAteSincronia();
    if (primeiroErro_) {
        const ErroBD erro = *primeiroErro_;
        primeiroErro_.reset();
        throw erro;
    }
}

// libpq answers each statement with one result and then a null, and a Sync with a result of its
// own; a statement skipped after an error answers PGRES_PIPELINE_ABORTED. A result that comes
// while the statement before it is still waiting for its null ends that one.
void PipelinePg::lerAteSincronia() {
    bool recebido = false;
    while (!fila_.empty()) {
        PGresult* resultado = PQgetResult(conexao_);
        if (PQstatus(conexao_) == CONNECTION_BAD) {
            const ErroBD erro = erroDoResultado(resultado, conexao_);
            const bool comTexto = resultado != nullptr;
            PQclear(resultado);
            perderSessao(comTexto ? erro : primeiroErro_.value_or(erro));
        }
        if (!resultado) {
            if (!recebido)
                perderSessao(erroDoResultado(nullptr, conexao_));
            fila_.pop_front();
            recebido = false;
            continue;
        }
        if (recebido) {
            fila_.pop_front();
            recebido = false;
        }
        if (PQresultStatus(resultado) == PGRES_PIPELINE_SYNC) {
            PQclear(resultado);
            if (fila_.front().tipo != Pendente::Tipo::Sincronia)
                perderSessao(erroDoResultado(nullptr, conexao_));
            fila_.pop_front();
            continue;
        }
        tratar(fila_.front(), resultado);
        recebido = true;
    }
}

void PipelinePg::tratar(Pendente& pendente, PGresult* resultado) {
    std::shared_ptr<PGresult> guardado(resultado, PQclear);
    const ExecStatusType estado = PQresultStatus(resultado);
    const bool valido = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
    if (!valido && estado != PGRES_PIPELINE_ABORTED && !primeiroErro_)
        primeiroErro_ = erroDoResultado(resultado, conexao_).comEtiqueta(pendente.etiqueta);
    if (!valido && pendente.tipo == Pendente::Tipo::Preparo)
        preparados_.remove(pendente.preparo);
    if (!pendente.resposta)
        return;
    pendente.resposta->estado =
        valido ? RespostaPg::Estado::Chegou : RespostaPg::Estado::Descartada;
    if (valido)
        pendente.resposta->resultado = std::move(guardado);
}

void PipelinePg::perderSessao(const ErroBD& erro) {
    perdida_ = true;
    emTransacao_ = false;
    for (Pendente& pendente : fila_)
        if (pendente.resposta)
            pendente.resposta->estado = RespostaPg::Estado::Descartada;
    fila_.clear();
    preparados_.clear();
    primeiroErro_.reset();
    // Whatever the server said last, the session is gone with its transaction.
    throw ErroBD(erro.mensagem(), TAlcanceErro::Transacao, erro.codigo())
        .comEtiqueta(erro.etiqueta());
}

void PipelinePg::iniciarTransacao(qint64 etiqueta) {
    emTransacao_ = true;
    enviarTexto("BEGIN", etiqueta);
}

void PipelinePg::confirmar() {
    sincronizar();
    auto resposta = std::make_shared<RespostaPg>();
    emTransacao_ = false;
    enviarTexto("COMMIT", -1, resposta);
    // A transaction left failed answers COMMIT with ROLLBACK, without an error.
    if (resposta->resultado && qstrcmp(PQcmdStatus(resposta->resultado.get()), "COMMIT") != 0)
        throw erroDoServidor(QStringLiteral("25P02"),
                             QStringLiteral("o servidor desfez a transação em vez de confirmá-la"));
}

bool PipelinePg::desfazer() noexcept {
    try {
        try {
            sincronizar(); // what was queued would make the server skip the ROLLBACK
        } catch (const ErroBD&) {
            if (perdida_)
                return false;
        }
        emTransacao_ = false;
        enviarTexto("ROLLBACK", -1);
        return true;
    } catch (const ErroBD&) {
        emTransacao_ = false;
        return false;
    }
}
