// The release's history: why each item was cut, and every run with its lines and orders, in
// tables of our own that an installation may not have created yet.

#include "engine/HistoricoExecucoes.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/ItemPedido.h"
#include "engine/Precisao.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"

#include <QUuid>
#include <algorithm>

namespace {

// Counts nothing, since WHERE 1 = 0 is never true, but the statement still fails when the table is
// absent or out of the user's reach; tabelaExiste reads only that success or failure.
const QStringList sqlConfereExplicacao = {
    "SELECT COUNT(*) FROM KZINTEGRACAOORVALOGCORTE WHERE 1 = 0",
};

// Names all three history tables in one statement, so the probe succeeds only if the run, line and
// order tables are all there. The EXISTS subqueries must still resolve their tables even though
// WHERE 1 = 0 returns nothing.
const QStringList sqlConfereExecucoes = {
    "SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAO EXECUCAO",
    "WHERE 1 = 0",
    "AND EXISTS (SELECT 1 FROM KZINTEGRACAOORVAEXECUCAOLINHA)",
    "AND EXISTS (SELECT 1 FROM KZINTEGRACAOORVAEXECUCAOPED)",
};

// One row per earlier order that took the product, or one row with no earlier order. ORDEMANTERIOR
// keeps the run's order for sqlConsultaExplicacoes to sort by, and DATA comes from the server's
// clock.
const QStringList sqlRegistraExplicacaoCorte = {
    "INSERT INTO KZINTEGRACAOORVALOGCORTE (IDEXECUCAO, NUMPED, CODPROD, NUMSEQ, CODFILIAL, DATA, "
    "QTPEDIDA, QTSERVIDA, QTCORTADA, QTESTGER, QTRESERV, QTBLOQUEADA, QTPENDENTE, QTRESERVANTES, "
    "QTRESERVEXECUCAO, QTSERVIDAPEDIDO, QTDISPONIVEL, ORDEMANTERIOR, NUMPEDANTERIOR, QTANTERIOR)",
    "VALUES (:IDEXECUCAO, :NUMPED, :CODPROD, :NUMSEQ, :CODFILIAL, SYSDATE, :QTPEDIDA, :QTSERVIDA, "
    ":QTCORTADA, :QTESTGER, :QTRESERV, :QTBLOQUEADA, :QTPENDENTE, :QTRESERVANTES, "
    ":QTRESERVEXECUCAO, :QTSERVIDAPEDIDO, :QTDISPONIVEL, :ORDEMANTERIOR, :NUMPEDANTERIOR, "
    ":QTANTERIOR)",
};

// The run's single row. gravarCabecalho binds every parameter by name, and it does so both inside
// the run's transaction when marking and in encerrar's own transaction.
const QStringList sqlRegistraExecucao = {
    "INSERT INTO KZINTEGRACAOORVAEXECUCAO (IDEXECUCAO, DTINICIO, DTFIM, CODUSUARIO, MODO, "
    "CONFIRMADA, ENCONTRADOS, LIBERADOS, COMCORTE, CANCELADOS, IGNORADOS, EMUSO, FALHARAM, "
    "ITENSCORTADOS, VLCORTADO, DURACAOMS, PRIMEIROERRO)",
    "VALUES (:IDEXECUCAO, :DTINICIO, :DTFIM, :CODUSUARIO, :MODO, :CONFIRMADA, :ENCONTRADOS, "
    ":LIBERADOS, :COMCORTE, :CANCELADOS, :IGNORADOS, :EMUSO, :FALHARAM, :ITENSCORTADOS, "
    ":VLCORTADO, :DURACAOMS, :PRIMEIROERRO)",
};

// Finds the run's row by its identity. confirmadaApesarDe reads a count above zero as proof that
// the run's transaction, which carried the row, was committed.
const QStringList sqlConfereMarca = {
    "SELECT COUNT(*) FROM KZINTEGRACAOORVAEXECUCAO WHERE IDEXECUCAO = :IDEXECUCAO",
};

// SEQUENCIA is the line's 1-based position in collection order, so sqlConsultaLinhasExecucao gives
// the lines back as they were written.
const QStringList sqlRegistraLinhaExecucao = {
    "INSERT INTO KZINTEGRACAOORVAEXECUCAOLINHA (IDEXECUCAO, SEQUENCIA, MOMENTO, TEXTO)",
    "VALUES (:IDEXECUCAO, :SEQUENCIA, :MOMENTO, :TEXTO)",
};

// One row per order in resumo.pedidos, numbered from 1 in the summary's order.
const QStringList sqlRegistraPedidoExecucao = {
    "INSERT INTO KZINTEGRACAOORVAEXECUCAOPED (IDEXECUCAO, SEQUENCIA, NUMPED, CODCLI, RESULTADO, "
    "ITENSCORTADOS, VLCORTADO, ERRO)",
    "VALUES (:IDEXECUCAO, :SEQUENCIA, :NUMPED, :CODCLI, :RESULTADO, :ITENSCORTADOS, :VLCORTADO, "
    ":ERRO)",
};

// The newest run first: the rows of one run stay together, each cut row with its earlier orders
// in the run's order.
const QStringList sqlConsultaExplicacoes = {
    "SELECT IDEXECUCAO, NUMSEQ, CODPROD, QTPEDIDA, QTSERVIDA, QTCORTADA, QTESTGER, QTRESERV,",
    "QTBLOQUEADA, QTPENDENTE, QTRESERVANTES, QTRESERVEXECUCAO, QTSERVIDAPEDIDO, QTDISPONIVEL,",
    "NUMPEDANTERIOR, QTANTERIOR",
    "FROM KZINTEGRACAOORVALOGCORTE",
    "WHERE NUMPED = :NUMPED",
    "AND CODPROD = :CODPROD",
    "ORDER BY DATA DESC, IDEXECUCAO, NUMSEQ, ORDEMANTERIOR",
};

// The stored mode code is turned into its display text by parameters bound from TextoModoExecucao.
// Any code other than SERVICO or AUTOMATICO shows as manual. The LEFT JOIN keeps runs whose user
// has no PCEMPR row, with USUARIO null. TRUNC compares days only, so both dates include their
// whole day.
const QStringList sqlConsultaExecucoes = {
    "SELECT EXECUCAO.IDEXECUCAO",
    ", EXECUCAO.DTINICIO",
    ", EXECUCAO.DTFIM",
    ", CASE EXECUCAO.MODO WHEN 'SERVICO' THEN :MODOSERVICO WHEN 'AUTOMATICO' THEN :MODOAUTOMATICO",
    "ELSE :MODOMANUAL END AS MODO",
    ", EXECUCAO.CODUSUARIO",
    ", USUARIO.NOME AS USUARIO",
    ", EXECUCAO.CONFIRMADA",
    ", EXECUCAO.ENCONTRADOS",
    ", EXECUCAO.LIBERADOS",
    ", EXECUCAO.COMCORTE",
    ", EXECUCAO.CANCELADOS",
    ", EXECUCAO.IGNORADOS",
    ", EXECUCAO.EMUSO",
    ", EXECUCAO.FALHARAM",
    ", EXECUCAO.ITENSCORTADOS",
    ", EXECUCAO.VLCORTADO",
    ", EXECUCAO.DURACAOMS",
    ", EXECUCAO.PRIMEIROERRO",
    "FROM KZINTEGRACAOORVAEXECUCAO EXECUCAO",
    "LEFT JOIN PCEMPR USUARIO ON USUARIO.MATRICULA = EXECUCAO.CODUSUARIO",
    "WHERE TRUNC(EXECUCAO.DTINICIO) >= :DTINICIAL",
    "AND TRUNC(EXECUCAO.DTINICIO) <= :DTFINAL",
    "ORDER BY EXECUCAO.DTINICIO DESC, EXECUCAO.IDEXECUCAO",
};

const QStringList sqlConsultaLinhasExecucao = {
    "SELECT SEQUENCIA, MOMENTO, TEXTO",
    "FROM KZINTEGRACAOORVAEXECUCAOLINHA",
    "WHERE IDEXECUCAO = :IDEXECUCAO",
    "ORDER BY SEQUENCIA",
};

// The LEFT JOIN keeps an order whose client is not in PCCLIENT, with CLIENTE null.
const QStringList sqlConsultaPedidosExecucao = {
    "SELECT PEDIDO.SEQUENCIA, PEDIDO.NUMPED, PEDIDO.CODCLI, PCCLIENT.CLIENTE, PEDIDO.RESULTADO,",
    "PEDIDO.ITENSCORTADOS, PEDIDO.VLCORTADO, PEDIDO.ERRO",
    "FROM KZINTEGRACAOORVAEXECUCAOPED PEDIDO",
    "LEFT JOIN PCCLIENT ON PCCLIENT.CODCLI = PEDIDO.CODCLI",
    "WHERE PEDIDO.IDEXECUCAO = :IDEXECUCAO",
    "ORDER BY PEDIDO.SEQUENCIA",
};

// Oracle keeps 4000 bytes in a text column: a long database message is kept to what fits in
// any character set.
QString paraColuna(const QString& texto) {
    // At up to four bytes a character, 1000 characters stay within 4000 bytes. A 1500-character
    // text becomes its first 997 characters plus "...", which is exactly 1000.
    constexpr int maximo = 1000;
    return texto.size() <= maximo ? texto : texto.left(maximo - 3) + QStringLiteral("...");
}

// A long run's lines and orders go in parts: all of them as bound arrays at once would hold
// several copies of the run in memory.
template <typename Acrescentar>
void gravarEmPartes(TQuery& consulta, size_t total, Acrescentar acrescentar) {
    // With 2500 rows the parts hold 1000, 1000 and 500 rows, each sent with its own executarLote.
    // With zero rows the loop never runs and nothing is sent.
    constexpr size_t linhasPorParte = 1000;
    for (size_t inicio = 0; inicio < total; inicio += linhasPorParte) {
        TLinhasLote parte;
        for (size_t i = inicio; i < std::min(total, inicio + linhasPorParte); ++i)
            acrescentar(parte, i);
        consulta.executarLote(parte.nomes, parte.colunas, parte.linhas);
    }
}

// Whether the table is there (missing, or out of the user's reach, it is not); nothing known when
// the connection was lost or a lock held the probe, so the next run probes again.
std::optional<bool> tabelaExiste(TQuery& confere) {
    // Closing first clears whatever a previous probe left open. Opening runs the statement, so
    // getting past abrir is what proves the table is there.
    try {
        confere.fechar();
        confere.abrir();
        confere.fechar();
        return true;
    } catch (const ErroBD& erro) {
        // A lost session or a held lock says nothing about the table, so no answer is given and
        // the caller leaves its mark empty.
        if (erro.alcance() == TAlcanceErro::Transacao || erro.travamento())
            return std::nullopt;
        return false;
    }
}

// Probed outside any transaction: on a server a failed statement would end it.
bool disponivel(std::optional<bool>& marca, TQuery& confere) {
    // Once a definite answer is stored, it is returned with no query until vincular resets the
    // mark.
    if (!marca) {
        // Without a connection, or inside a transaction, this reports false without storing
        // anything. A later call made outside a transaction then probes for real.
        if (!confere.conexao() || confere.conexao()->emTransacao())
            return false;
        const std::optional<bool> existe = tabelaExiste(confere);
        if (!existe)
            return false;
        // Only a definite true or false is stored.
        marca = existe;
    }
    return *marca;
}

QString textoDe(const QVariant& valor) {
    return TQuery::comoTexto(valor);
}

} // namespace

TDmdHistorico::TDmdHistorico(QObject* dono) : QObject(dono) {
    setObjectName(QStringLiteral("DmdHistorico"));
    qryConfereExplicacao = novaQuery("qryConfereExplicacao", sqlConfereExplicacao);
    qryConfereExecucoes = novaQuery("qryConfereExecucoes", sqlConfereExecucoes);
    qryRegistraExplicacaoCorte =
        novaQuery("qryRegistraExplicacaoCorte", sqlRegistraExplicacaoCorte);
    qryRegistraExecucao = novaQuery("qryRegistraExecucao", sqlRegistraExecucao);
    qryConfereMarca = novaQuery("qryConfereMarca", sqlConfereMarca);
    qryRegistraLinhaExecucao = novaQuery("qryRegistraLinhaExecucao", sqlRegistraLinhaExecucao);
    qryRegistraPedidoExecucao = novaQuery("qryRegistraPedidoExecucao", sqlRegistraPedidoExecucao);
    qryConsultaExplicacoes = novaQuery("qryConsultaExplicacoes", sqlConsultaExplicacoes);
    qryConsultaExecucoes = novaQuery("qryConsultaExecucoes", sqlConsultaExecucoes);
    qryConsultaLinhasExecucao = novaQuery("qryConsultaLinhasExecucao", sqlConsultaLinhasExecucao);
    qryConsultaPedidosExecucao =
        novaQuery("qryConsultaPedidosExecucao", sqlConsultaPedidosExecucao);
}

TQuery* TDmdHistorico::novaQuery(const char* nome, const QStringList& sql) {
    // Parented to this object, so each statement is destroyed with it and found by the
    // findChildren call in vincular.
    auto* query = new TQuery(this);
    query->setObjectName(QString::fromUtf8(nome));
    query->definirSQL(sql);
    return query;
}

void TDmdHistorico::vincular(TConexao* conexao) {
    // Only direct children are taken: exactly the statements the constructor created.
    for (TQuery* query : findChildren<TQuery*>(Qt::FindDirectChildrenOnly))
        query->setConexao(conexao);
    // A new connection may reach another database, so what was probed on the old one is forgotten.
    explicacao.reset();
    execucoes.reset();
}

void TDmdHistorico::enviarExplicacoes(const TLinhasLote& explicacoes) {
    // The rows must carry the names of sqlRegistraExplicacaoCorte's parameters, as
    // AcrescentarExplicacoes builds them.
    qryRegistraExplicacaoCorte->enviarLote(explicacoes.nomes, explicacoes.colunas,
                                           explicacoes.linhas);
}

bool TDmdHistorico::explicacaoDisponivel() {
    return disponivel(explicacao, *qryConfereExplicacao);
}

bool TDmdHistorico::historicoDisponivel() {
    return disponivel(execucoes, *qryConfereExecucoes);
}

// Display labels. ConsultarExecucoes also binds them into the CASE of sqlConsultaExecucoes.
QString TextoModoExecucao(TModoExecucao modo) {
    switch (modo) {
    case TModoExecucao::Manual:
        return QStringLiteral("Manual");
    case TModoExecucao::Automatico:
        return QStringLiteral("Automático");
    case TModoExecucao::Servico:
        return QStringLiteral("Serviço");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

// --- Runs ----------------------------------------------------------------------------------

TRegistroExecucao::TRegistroExecucao(TDmdBD& dmd, TModoExecucao modo, double matricula,
                                     int encontrados)
    : dmd_(dmd), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      inicio_(QDateTime::currentDateTime()), inicioMs_(inicio_.toMSecsSinceEpoch()), modo_(modo),
      matricula_(matricula), encontrados_(encontrados) {
    // Registers this run as dmd_'s active record. The destructor and encerrar clear that
    // registration only while it still points here.
    dmd_.definirRegistroAtivo(this);
}

TRegistroExecucao::~TRegistroExecucao() {
    // Compares first, so a record registered later is not unset by this one's destruction.
    if (dmd_.registroAtivo() == this)
        dmd_.definirRegistroAtivo(nullptr);
}

void TRegistroExecucao::coletar(const QString& texto) {
    // After encerrar, further log lines are dropped, including its own warning, so they never join
    // the lines being written.
    if (!coletando_)
        return;
    const QByteArray utf8 = texto.toUtf8();
    // Bytes are appended and only the end offset is kept. For "abc" then "de", the offsets are 3
    // and 5, and textoDaLinha(1) reads bytes 3 to 5.
    textos_.insert(textos_.end(), utf8.begin(), utf8.end());
    const qint64 desdeInicio = QDateTime::currentMSecsSinceEpoch() - inicioMs_;
    linhas_.push_back({qint32(desdeInicio), quint32(textos_.size())});
}

namespace {

QString primeiroErroDe(const TResumoLiberacao& resumo) {
    // Gives the first failed order in summary order, as "Pedido 123: message", because
    // FormatarQuantidade writes whole numbers bare. With no failed order it returns empty text.
    for (const TPedidoLiberado& pedido : resumo.pedidos)
        if (pedido.desfecho == TDesfechoPedido::Falhou)
            return QStringLiteral("Pedido ") + FormatarQuantidade(pedido.numero) +
                   QStringLiteral(": ") + pedido.erro;
    return {};
}

// These codes go into the MODO column and must match the literals in the CASE of
// sqlConsultaExecucoes.
QString codigoModo(TModoExecucao modo) {
    switch (modo) {
    case TModoExecucao::Manual:
        return QStringLiteral("MANUAL");
    case TModoExecucao::Automatico:
        return QStringLiteral("AUTOMATICO");
    case TModoExecucao::Servico:
        return QStringLiteral("SERVICO");
    }
    return {};
}

} // namespace

void TRegistroExecucao::encerrar(const TResumoLiberacao& resumo, const QString& erroExecucao) {
    coletando_ = false;
    if (dmd_.registroAtivo() == this)
        dmd_.definirRegistroAtivo(nullptr);
    TConexao& conexao = *dmd_.BDWinthor;
    // While the connection is still in a transaction, nothing is written, since the history goes
    // only in a transaction of its own.
    if (conexao.emTransacao())
        return;
    try {
        // A run that lost its session is still told in the history, on a new one.
        if (!conexao.conectado())
            conexao.conectar();
        // With no history tables, the run is left unrecorded and no warning is given.
        if (!dmd_.historico().historicoDisponivel())
            return;
        conexao.iniciarTransacao();
        // A whole-run error message takes precedence. Otherwise PRIMEIROERRO gets the first failed
        // order's message.
        gravar(resumo, erroExecucao.isEmpty() ? primeiroErroDe(resumo) : erroExecucao);
        conexao.confirmar();
    } catch (const ErroBD& erro) {
        QString mensagem = erro.mensagem();
        // Undoes the history's own transaction so the connection is left usable. A failure of the
        // rollback is added to the warning after a carriage return.
        try {
            if (conexao.emTransacao())
                conexao.desfazer();
        } catch (const ErroBD& desfazer) {
            mensagem += QStringLiteral("\r") + desfazer.mensagem();
        }
        dmd_.RegistrarLogExecucao(
            QStringLiteral("Aviso: o histórico desta execução não foi gravado: ") + mensagem);
    }
}

void TRegistroExecucao::marcarConfirmacao(const TResumoLiberacao& resumo) {
    TConexao& conexao = *dmd_.BDWinthor;
    if (!dmd_.historico().historicoDisponivel())
        return;
    // The savepoint lets a failed insert of the row be undone without losing the run's
    // transaction.
    static const QString ponto = QStringLiteral("MARCAEXECUCAO");
    conexao.criarPontoSalvamento(ponto);
    try {
        gravarCabecalho(resumo, primeiroErroDe(resumo));
        conexao.sincronizar();
        conexao.liberarPontoSalvamento(ponto);
        // Set only once the row is in, so gravar then skips the header for a committed run.
        marcada_ = true;
    } catch (const ErroBD& erro) {
        // An error whose scope is the whole transaction has already ended it, so there is no
        // savepoint to return to and the error goes up to the caller.
        if (erro.alcance() == TAlcanceErro::Transacao)
            throw;
        conexao.desfazerAtePonto(ponto);
        conexao.liberarPontoSalvamento(ponto);
    }
}

bool TRegistroExecucao::confirmadaApesarDe(const ErroBD& erro, QString& motivo) {
    TConexao& conexao = *dmd_.BDWinthor;
    // The embedded file answers its commit within the call: only a server's answer is lost.
    if (!marcada_ || conexao.sqlite() || erro.alcance() != TAlcanceErro::Transacao)
        return false;
    // Cleared first, so any failure below leaves the run unmarked.
    marcada_ = false;
    try {
        // Clears what is left of the lost transaction before reconnecting, and only then asks the
        // new session for the row.
        conexao.desfazer();
        conexao.conectar();
        TQuery& confere = *dmd_.historico().qryConfereMarca;
        confere.fechar();
        confere.paramTexto(QStringLiteral("IDEXECUCAO"), id_);
        confere.abrir();
        // The row travelled only inside the run's transaction, so finding it means that commit was
        // taken.
        const bool gravada = TQuery::comoDouble(confere.valor(0, 0)) > 0;
        confere.fechar();
        // Stays marked when committed, so gravar does not insert the row a second time.
        marcada_ = gravada;
        return gravada;
    } catch (const ErroBD& nova) {
        motivo = nova.mensagem();
        return false;
    }
}

void TRegistroExecucao::gravarCabecalho(const TResumoLiberacao& resumo,
                                        const QString& primeiroErro) {
    TQuery& execucao = *dmd_.historico().qryRegistraExecucao;
    // One moment serves both DTFIM and DURACAOMS, so the two agree.
    const QDateTime fim = QDateTime::currentDateTime();
    execucao.fechar();
    execucao.paramTexto(QStringLiteral("IDEXECUCAO"), id_);
    execucao.paramValor(QStringLiteral("DTINICIO"), inicio_);
    execucao.paramValor(QStringLiteral("DTFIM"), fim);
    execucao.paramDouble(QStringLiteral("CODUSUARIO"), matricula_);
    execucao.paramTexto(QStringLiteral("MODO"), codigoModo(modo_));
    execucao.paramTexto(QStringLiteral("CONFIRMADA"),
                        resumo.confirmado ? QStringLiteral("S") : QStringLiteral("N"));
    // LIBERADOS counts plain and cut releases together, and COMCORTE counts the cut releases
    // alone. For example, 8 plain and 2 cut releases give LIBERADOS 10 and COMCORTE 2.
    const std::pair<const char*, double> contagens[] = {
        {"ENCONTRADOS", encontrados_},
        {"LIBERADOS", resumo.liberados + resumo.liberadosComCorte},
        {"COMCORTE", resumo.liberadosComCorte},
        {"CANCELADOS", resumo.cancelados},
        {"IGNORADOS", resumo.ignorados},
        {"EMUSO", resumo.emUso},
        {"FALHARAM", resumo.falharam},
        {"ITENSCORTADOS", resumo.itensCortados},
        {"VLCORTADO", Precisao::valor(resumo.valorCortado)},
        {"DURACAOMS", double(inicio_.msecsTo(fim))},
    };
    for (const auto& [nome, valor] : contagens)
        execucao.paramDouble(QString::fromLatin1(nome), valor);
    execucao.paramTexto(QStringLiteral("PRIMEIROERRO"), paraColuna(primeiroErro));
    execucao.executar();
}

// The run's row went with its transaction when it was marked: then only its lines and orders
// are left to write.
void TRegistroExecucao::gravar(const TResumoLiberacao& resumo, const QString& primeiroErro) {
    TDmdHistorico& historico = dmd_.historico();
    // A marked run that was rolled back lost its row with the rollback, so the row is written
    // again here. Only a marked run that was committed already has its row.
    if (!(marcada_ && resumo.confirmado))
        gravarCabecalho(resumo, primeiroErro);
    // Lines go in the order they were collected, each with its moment and its text cut to the
    // column's size.
    gravarEmPartes(*historico.qryRegistraLinhaExecucao, linhas_.size(),
                   [this](TLinhasLote& parte, size_t i) {
                       parte.acrescentar({{QStringLiteral("IDEXECUCAO"), id_},
                                          {QStringLiteral("SEQUENCIA"), double(i + 1)},
                                          {QStringLiteral("MOMENTO"), momentoDaLinha(i)},
                                          {QStringLiteral("TEXTO"), paraColuna(textoDaLinha(i))}});
                   });
    gravarEmPartes(*historico.qryRegistraPedidoExecucao, resumo.pedidos.size(),
                   [this, &resumo](TLinhasLote& parte, size_t i) {
                       const TPedidoLiberado& pedido = resumo.pedidos[i];
                       // ITENSCORTADOS is the number of entries in the order's list of cuts.
                       parte.acrescentar(
                           {{QStringLiteral("IDEXECUCAO"), id_},
                            {QStringLiteral("SEQUENCIA"), double(i + 1)},
                            {QStringLiteral("NUMPED"), pedido.numero},
                            {QStringLiteral("CODCLI"), pedido.cliente},
                            {QStringLiteral("RESULTADO"), TextoDesfecho(pedido.desfecho)},
                            {QStringLiteral("ITENSCORTADOS"), double(pedido.cortes.size())},
                            {QStringLiteral("VLCORTADO"), Precisao::valor(pedido.valorCortado)},
                            {QStringLiteral("ERRO"), paraColuna(pedido.erro)}});
                   });
}

// The local time of a line. A run writes thousands of lines a second: the time zone is asked
// once per second (its offset holds for the whole second), each line then costs no lookup.
QDateTime TRegistroExecucao::momentoDaLinha(size_t indice) const {
    const qint64 ms = inicioMs_ + linhas_[indice].desdeInicioMs;
    // Floor division, so negative milliseconds fall in the earlier second. For -1 ms, (-1 - 999) /
    // 1000 gives second -1, not 0; for 1500 ms it gives second 1.
    const qint64 segundo = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (segundo != segundoDoDeslocamento_) {
        // The offset is taken at the start of the second and kept in mutable members, so this
        // const method can cache it.
        deslocamentoUtc_ = QDateTime::fromMSecsSinceEpoch(segundo * 1000).offsetFromUtc();
        segundoDoDeslocamento_ = segundo;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, deslocamentoUtc_);
}

QString TRegistroExecucao::textoDaLinha(size_t indice) const {
    // A line's bytes run from the previous line's end to its own, and the first line starts at
    // zero.
    const size_t inicio = indice == 0 ? 0 : linhas_[indice - 1].fimTexto;
    const auto primeiro = textos_.begin() + qsizetype(inicio);
    // Copied a segment of the deque at a time.
    QByteArray utf8(qsizetype(linhas_[indice].fimTexto - inicio), Qt::Uninitialized);
    std::copy(primeiro, primeiro + utf8.size(), utf8.data());
    return QString::fromUtf8(utf8);
}

// --- Consultations -------------------------------------------------------------------------

namespace {

// Fills every stock figure of a row, but not anteriores, which ConsultarExplicacaoCorte gathers
// across the rows of one sequence.
TExplicacaoCorte explicacaoDaLinha(const TQuery& consulta, int linha) {
    const auto numero = [&](const char* campo) {
        return TQuery::comoDouble(
            consulta.valor(linha, consulta.indiceColuna(QString::fromLatin1(campo))));
    };
    TExplicacaoCorte explicacao;
    explicacao.produto = numero("CODPROD");
    explicacao.sequencia = numero("NUMSEQ");
    explicacao.quantidadePedida = numero("QTPEDIDA");
    explicacao.quantidadeServida = numero("QTSERVIDA");
    explicacao.quantidadeCortada = numero("QTCORTADA");
    explicacao.estoqueGerencial = numero("QTESTGER");
    explicacao.estoqueReservado = numero("QTRESERV");
    explicacao.estoqueBloqueado = numero("QTBLOQUEADA");
    explicacao.estoquePendente = numero("QTPENDENTE");
    explicacao.reservadoAntes = numero("QTRESERVANTES");
    explicacao.reservadoExecucao = numero("QTRESERVEXECUCAO");
    explicacao.servidoNoPedido = numero("QTSERVIDAPEDIDO");
    explicacao.disponivel = numero("QTDISPONIVEL");
    return explicacao;
}

} // namespace

std::optional<std::vector<TExplicacaoCorte>>
TDmdHistorico::ConsultarExplicacaoCorte(double numeroPedido, double produto) {
    // A nullopt result means there is no explanation table at all. An empty vector means the table
    // has no row for this order and product.
    if (!explicacaoDisponivel())
        return std::nullopt;
    TQuery& consulta = *qryConsultaExplicacoes;
    consulta.fechar();
    consulta.paramDouble(QStringLiteral("NUMPED"), numeroPedido);
    consulta.paramDouble(QStringLiteral("CODPROD"), produto);
    consulta.abrir();
    std::vector<TExplicacaoCorte> explicacoes;
    const int id = consulta.indiceColuna(QStringLiteral("IDEXECUCAO"));
    const int sequencia = consulta.indiceColuna(QStringLiteral("NUMSEQ"));
    const int anterior = consulta.indiceColuna(QStringLiteral("NUMPEDANTERIOR"));
    const int quantidade = consulta.indiceColuna(QStringLiteral("QTANTERIOR"));
    // The newest run comes first in the ORDER BY, so its identity is read from row 0. The loop
    // stops at the first row of any other run.
    const QString ultima =
        consulta.quantidadeLinhas() > 0 ? textoDe(consulta.valor(0, id)) : QString();
    for (int linha = 0; linha < consulta.quantidadeLinhas(); ++linha) {
        if (textoDe(consulta.valor(linha, id)) != ultima)
            break;
        const double seq = TQuery::comoDouble(consulta.valor(linha, sequencia));
        // Rows of one sequence are adjacent, as the ORDER BY sorts by IDEXECUCAO, then NUMSEQ.
        // Rows with sequences 1, 1, 2 give two explanations, the first with two earlier orders.
        if (explicacoes.empty() || explicacoes.back().sequencia != seq)
            explicacoes.push_back(explicacaoDaLinha(consulta, linha));
        // A null NUMPEDANTERIOR marks the row written without an earlier order, which adds nothing
        // to anteriores.
        if (!consulta.valor(linha, anterior).isNull())
            explicacoes.back().anteriores.push_back(
                {TQuery::comoDouble(consulta.valor(linha, anterior)),
                 TQuery::comoDouble(consulta.valor(linha, quantidade))});
    }
    consulta.fechar();
    return explicacoes;
}

TTabela TDmdHistorico::ConsultarExecucoes(QDate dataInicial, QDate dataFinal) {
    TQuery& consulta = *qryConsultaExecucoes;
    consulta.fechar();
    consulta.paramData(QStringLiteral("DTINICIAL"), dataInicial);
    consulta.paramData(QStringLiteral("DTFINAL"), dataFinal);
    // The three labels are bound here so the CASE returns the same texts TextoModoExecucao gives
    // elsewhere.
    consulta.paramTexto(QStringLiteral("MODOSERVICO"), TextoModoExecucao(TModoExecucao::Servico));
    consulta.paramTexto(QStringLiteral("MODOAUTOMATICO"),
                        TextoModoExecucao(TModoExecucao::Automatico));
    consulta.paramTexto(QStringLiteral("MODOMANUAL"), TextoModoExecucao(TModoExecucao::Manual));
    consulta.abrir();
    return consulta.tabela();
}

TDetalhesExecucao TDmdHistorico::ConsultarDetalhesExecucao(const QString& idExecucao) {
    // Used for both detail queries: each is closed, rebound to the run's identity and reopened, so
    // results from an earlier run never carry over.
    const auto abrir = [&](TQuery& consulta) {
        consulta.fechar();
        consulta.paramTexto(QStringLiteral("IDEXECUCAO"), idExecucao);
        consulta.abrir();
        return consulta.tabela();
    };
    return {abrir(*qryConsultaLinhasExecucao), abrir(*qryConsultaPedidosExecucao)};
}
