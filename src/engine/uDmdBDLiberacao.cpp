// The release run of the data module: cuts, header recalculation, cancellation, reservation and
// the log, in one transaction.

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/ComandosMotor.h"
#include "engine/HistoricoExecucoes.h"
#include "engine/ItemPedido.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"

#include "engine/Precisao.h"
#include "engine/uDmdBDSql.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {

const QString motivoCorte = QStringLiteral("FALTA DE MERCADORIA");

namespace parametro {
const QString CODCLI = QStringLiteral("CODCLI");
const QString CODEMITENTEPED = QStringLiteral("CODEMITENTEPED");
const QString CODFILIAL = QStringLiteral("CODFILIAL");
const QString CODFUNC = QStringLiteral("CODFUNC");
const QString CODPROD = QStringLiteral("CODPROD");
const QString CODROTINA = QStringLiteral("CODROTINA");
const QString CODUSUARIO = QStringLiteral("CODUSUARIO");
const QString CODUSUR = QStringLiteral("CODUSUR");
const QString CORTE = QStringLiteral("CORTE");
const QString IDLINHA = QStringLiteral("IDLINHA");
const QString MOTIVO = QStringLiteral("MOTIVO");
const QString NUMCAR = QStringLiteral("NUMCAR");
const QString NUMPED = QStringLiteral("NUMPED");
const QString NUMSEQ = QStringLiteral("NUMSEQ");
const QString PVENDA = QStringLiteral("PVENDA");
const QString QT = QStringLiteral("QT");
const QString QT_CORTE = QStringLiteral("QT_CORTE");
const QString QTCORTADA = QStringLiteral("QTCORTADA");
const QString QTFALTA = QStringLiteral("QTFALTA");
const QString QTORIG = QStringLiteral("QTORIG");
const QString QTSEPARADA = QStringLiteral("QTSEPARADA");
const QString VLCORTE = QStringLiteral("VLCORTE");
} // namespace parametro

// Order numbers and products in log lines: whole numbers, no separators. Written as integers
// when they are (the general formatting of a real costs several thousand instructions, and each
// order writes a few lines); the text is the same.
QString numero(double valor) {
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e15 && !std::signbit(valor))
        return QString::number(qint64(valor));
    return QString::number(valor, 'g', 15);
}

QString prefixoPedido(double numeroPedido) {
    return QStringLiteral("Pedido: ") + numero(numeroPedido) + QStringLiteral(". ");
}

// The search row of one order, as the run reads it.
struct TPedidoPesquisado {
    QString filial;
    double numero = 0;
    double carregamento = 0;
    double cliente = 0;
    double rca = 0;
    double emitente = 0;
};

// Where an order comes in the run: fewer items lacking stock first, then as the search lists
// them (approval time, order date), ties broken by the order number, so every machine releases
// in one order whatever the grid's sorting or the database's sorter did with equal keys. Kept
// only while sorting: a run of 100,000 orders has no room to spare for two texts per order.
struct TChaveLiberacao {
    double semEstoque = 0;
    QString aprovacao;
    QString data;
    double numero = 0;
    int linha = 0; // in the search

    bool operator<(const TChaveLiberacao& outra) const {
        return std::tie(semEstoque, aprovacao, data, numero) <
               std::tie(outra.semEstoque, outra.aprovacao, outra.data, outra.numero);
    }
};

// The search's orders in the run's order, each kept as the run reads it: a few numbers and the
// branch, so the search's rows (a run of 100,000 orders holds tens of MB of them) can go before
// the run starts.
class TPedidosDaExecucao {
public:
    explicit TPedidosDaExecucao(const TTabela& pesquisa) {
        const auto coluna = [&](const char* nome) {
            return pesquisa.coluna(QString::fromLatin1(nome));
        };
        const int semEstoque = coluna("SEM_ESTOQUE"), aprovacao = coluna("DTLIBERAORVA"),
                  data = coluna("DATA"), numero = coluna("NUMPED");
        const auto numeroDe = [&](int linha, int indice) {
            return TQuery::comoDouble(pesquisa.valor(linha, indice));
        };
        const auto textoDe = [&](int linha, int indice) {
            return TQuery::comoTexto(pesquisa.valor(linha, indice));
        };
        std::vector<TChaveLiberacao> chaves;
        chaves.reserve(size_t(pesquisa.quantidadeLinhas()));
        for (int linha = 0; linha < pesquisa.quantidadeLinhas(); ++linha) {
            const double numeroPedido = numeroDe(linha, numero);
            chaves.push_back({numeroDe(linha, semEstoque), textoDe(linha, aprovacao),
                              textoDe(linha, data), numeroPedido, linha});
            numeros_.insert(numeroPedido);
        }
        std::stable_sort(chaves.begin(), chaves.end());
        const int filial = coluna("CODFILIAL"), carregamento = coluna("NUMCAR"),
                  cliente = coluna("CODCLI"), rca = coluna("CODUSUR"),
                  emitente = coluna("CODEMITENTE");
        pedidos_.reserve(chaves.size());
        for (const TChaveLiberacao& chave : chaves) {
            const int linha = chave.linha;
            pedidos_.push_back({textoDe(linha, filial), chave.numero, numeroDe(linha, carregamento),
                                numeroDe(linha, cliente), numeroDe(linha, rca),
                                numeroDe(linha, emitente)});
        }
    }

    size_t size() const { return pedidos_.size(); }
    // Different orders: an order approved twice is listed twice.
    int quantidadePedidos() const { return int(numeros_.size()); }
    const TPedidoPesquisado& operator[](size_t indice) const { return pedidos_[indice]; }

private:
    std::vector<TPedidoPesquisado> pedidos_; // in the run's order
    QSet<double> numeros_;
};

struct TContextoExecucao {
    TDmdBD& dmd;
    double matricula = 0;
    double codigoRotina = 0;
    // A preview writes no execution-log line: everything it does is rolled back.
    bool simulacao = false;
    QString idExecucao;
    bool gravarExplicacao = false; // the database has the cut explanation table
};

void registrar(const TContextoExecucao& contexto, const QString& texto) {
    if (!contexto.simulacao)
        contexto.dmd.RegistrarLogExecucao(texto);
}

// What stock covers: all of it, what is available, or nothing.
double quantidadeServida(double quantidade, double disponivel) {
    if (disponivel >= quantidade)
        return quantidade;
    return disponivel > 0 ? disponivel : 0;
}

TPedidoLiberado desfechoDe(const TPedidoPesquisado& pedido, TDesfechoPedido desfecho) {
    TPedidoLiberado resultado;
    resultado.numero = pedido.numero;
    resultado.cliente = pedido.cliente;
    resultado.desfecho = desfecho;
    return resultado;
}

// The steps of one order, in the order they run. While a step is sent, the connection's mark is
// the order's index and the step, so an error that a server reports later still names both.
enum class TEtapa : qint64 { Conferencia, Corte, Cabecalho, Liberacao };
constexpr qint64 etapasPorPedido = 4;

void iniciarEtapa(TConexao& conexao, size_t indice, TEtapa etapa) {
    conexao.definirEtiqueta(qint64(indice) * etapasPorPedido + qint64(etapa));
}

// One order as the run sent it. Its lines and outcome wait for the database's answer to its
// writes (a server gives it with the next order's reads), so a line is shown only for what the
// database kept, or up to the step that failed.
struct TPedidoEnviado {
    size_t indice = 0;
    TPedidoLiberado resultado;
    std::vector<std::pair<TEtapa, QString>> linhas;
    QString filial;
    std::vector<double>
        produtos; // with a stock row: where a lock wait may have met another session
    std::vector<std::pair<double, double>> reservas; // per product, once the database keeps them
    QString prefixo; // "Pedido: N. ", written for the order's first line

    // Each line in one piece: an order writes a line per step and per item cut.
    void registrar(TEtapa etapa, const QString& texto) {
        if (prefixo.isEmpty())
            prefixo = prefixoPedido(resultado.numero);
        QString linha;
        linha.reserve(prefixo.size() + texto.size());
        linha.append(prefixo).append(texto);
        linhas.emplace_back(etapa, std::move(linha));
    }
};

// What one order writes besides its log's opening row, decided in memory from its one item
// read: each statement sent once, as a bound array where it has rows.
struct TEscritasPedido {
    TLinhasLote cortes;      // the cut records
    TLinhasLote cortesItens; // the item rows lowered, found by their identity
    TLinhasLote reservas;    // one row per stock row
    TLinhasLote logItens;
    TLinhasLote explicacoes; // why each item was cut
    std::vector<std::pair<double, double>> reservaPorProduto;
    bool corte = false;
    double valorCorte = 0;

    // Ready for the next order; the lists keep their room, the run allocates them once.
    void limpar() {
        for (TLinhasLote* lote : {&cortes, &cortesItens, &reservas, &logItens, &explicacoes})
            lote->limpar();
        reservaPorProduto.clear();
        corte = false;
        valorCorte = 0;
    }
};

// Reserves what the order asks of each product.
void reservar(const std::vector<TItemPedido>& itens, const std::vector<double>& quantidades,
              TEscritasPedido& escritas) {
    escritas.reservaPorProduto = SomarPorProduto(itens, quantidades);
}

// The cut record of an item and the lowering of its row, found by its identity.
void cortarItem(const TPedidoPesquisado& pedido, const TItemCortado& corte, const TItemPedido& item,
                TEscritasPedido& escritas) {
    escritas.cortes.acrescentar({{parametro::CODPROD, corte.produto},
                                 {parametro::QTSEPARADA, corte.quantidadeServida},
                                 {parametro::QTCORTADA, corte.quantidadeCortada},
                                 {parametro::NUMCAR, pedido.carregamento},
                                 {parametro::NUMPED, pedido.numero},
                                 {parametro::PVENDA, corte.precoVenda},
                                 {parametro::CODFILIAL, pedido.filial},
                                 {parametro::QTORIG, corte.quantidadeOriginal},
                                 {parametro::CODCLI, pedido.cliente},
                                 {parametro::CODUSUR, pedido.rca},
                                 {parametro::CODEMITENTEPED, pedido.emitente},
                                 {parametro::NUMSEQ, item.sequencia}});
    escritas.cortesItens.acrescentar({{parametro::QT_CORTE, corte.quantidadeCortada},
                                      {parametro::NUMPED, pedido.numero},
                                      {parametro::IDLINHA, item.identidade}});
}

// Goes through the items in ascending quantity, cutting what stock cannot cover. Rows of one
// product share its availability: a later row sees what the earlier ones were served.
void decidirComCorte(const TPedidoPesquisado& pedido, std::vector<TItemPedido> itens,
                     double itensRestantes, const TReservasExecucao& reservasExecucao,
                     TPedidoEnviado& enviado, TEscritasPedido& escritas) {
    TPedidoLiberado& resultado = enviado.resultado;
    QHash<double, double> servidoPorProduto;
    std::vector<double> servidas;
    std::vector<double> mantidas; // each row's quantity after the cut, as the database rounds it
    for (TItemPedido& item : itens) {
        double& jaServido = servidoPorProduto[item.produto];
        item.disponivel = Precisao::quantidade(item.disponivel - jaServido);
        const double servida = quantidadeServida(item.quantidade, item.disponivel);
        const double cortada = Precisao::quantidade(item.quantidade - servida);
        double mantida = item.quantidadeLida;
        if (cortada > 0) {
            enviado.registrar(TEtapa::Corte,
                              QStringLiteral("Cortando produto ") + numero(item.produto));
            resultado.cortes.push_back(
                {item.produto, item.quantidade, servida, cortada, item.precoVenda,
                 cortada * item.precoVenda,
                 reservasExecucao.explicar(pedido.filial, item, jaServido, servida, cortada)});
            cortarItem(pedido, resultado.cortes.back(), item, escritas);
            mantida = Precisao::quantidade(item.quantidadeLida - cortada);
            // The header step deletes the rows left at zero.
            if (mantida == 0)
                --itensRestantes;
        }
        escritas.valorCorte += cortada * item.precoVenda;
        jaServido = Precisao::quantidade(jaServido + servida);
        servidas.push_back(servida);
        mantidas.push_back(mantida);
    }
    // The summary keeps every order's cuts until the run ends: no room grown for more.
    resultado.cortes.shrink_to_fit();
    AcrescentarLogItens(escritas.logItens, pedido.numero, itens, servidas);
    escritas.corte = true;
    // Also when the cut items were priced 0: the zero items must go and the totals follow.
    if (!resultado.cortes.empty()) {
        enviado.registrar(TEtapa::Cabecalho, QStringLiteral("Atualizando cabeçalho."));
        resultado.desfecho =
            itensRestantes > 0 ? TDesfechoPedido::LiberadoComCorte : TDesfechoPedido::Cancelado;
        resultado.valorCortado = Precisao::valor(escritas.valorCorte);
        // The rows the header step deletes take no reservation.
        for (double& mantida : mantidas)
            if (mantida == 0)
                mantida = semLinha;
    }
    enviado.registrar(TEtapa::Liberacao, QStringLiteral("Liberando pedido."));
    reservar(itens, mantidas, escritas);
}

// The item log is not decided here: the database writes it from the stock as the reservation
// left it (enviarEscritas).
void decidirSemCorte(const std::vector<TItemPedido>& itens, TPedidoEnviado& enviado,
                     TEscritasPedido& escritas) {
    enviado.registrar(TEtapa::Liberacao,
                      QStringLiteral("Não necessita de corte. Liberando pedido."));
    std::vector<double> lidas;
    lidas.reserve(itens.size());
    for (const TItemPedido& item : itens)
        lidas.push_back(item.quantidadeLida);
    reservar(itens, lidas, escritas);
}

void enviarLote(TQuery& query, const TLinhasLote& linhas) {
    query.enviarLote(linhas.nomes, linhas.colunas, linhas.linhas);
}

void enviarPorPedido(TQuery& query, double numeroPedido) {
    query.paramDouble(parametro::NUMPED, numeroPedido);
    query.enviar();
}

// The order's reservations: a bound array of stock rows, or on PostgreSQL its products and
// quantities as two arrays of one statement (reservaPorProduto holds each product once).
void enviarReservas(TDmdBD& dmd, const TPedidoPesquisado& pedido, TEscritasPedido& escritas) {
    const TComandosMotor& comandos = ComandosDoMotor(dmd);
    if (!comandos.reservaEmMatrizes) {
        for (const auto& [produto, quantidade] : escritas.reservaPorProduto)
            escritas.reservas.acrescentar({{parametro::CODFILIAL, pedido.filial},
                                           {parametro::CODPROD, produto},
                                           {parametro::QT, quantidade}});
        return enviarLote(*comandos.qryReservarEstoqueItem, escritas.reservas);
    }
    if (escritas.reservaPorProduto.empty())
        return;
    std::vector<double> produtos;
    std::vector<double> quantidades;
    for (const auto& [produto, quantidade] : escritas.reservaPorProduto) {
        produtos.push_back(produto);
        quantidades.push_back(quantidade);
    }
    TQuery& reserva = *comandos.qryReservarEstoqueItem;
    reserva.paramNumeros(parametro::CODPROD, produtos);
    reserva.paramNumeros(parametro::QT, quantidades);
    reserva.paramTexto(parametro::CODFILIAL, pedido.filial);
    reserva.enviar();
}

// The values every order of the run shares, bound once.
void vincularValoresDaExecucao(const TContextoExecucao& contexto) {
    TDmdBD& dmd = contexto.dmd;
    ComandosDoMotor(dmd).qryRegistraLogPedido->paramDouble(parametro::CODUSUARIO,
                                                           contexto.matricula);
    ComandosDoMotor(dmd).qryAtualizarCabecalhoPedido->paramDouble(parametro::CODUSUARIO,
                                                                  contexto.matricula);
    ComandosDoMotor(dmd).qryCancelarPedidoSemItens->paramDouble(parametro::CODUSUARIO,
                                                                contexto.matricula);
    TQuery& cortes = *ComandosDoMotor(dmd).qryInserePCCORTEI;
    cortes.paramTexto(parametro::MOTIVO, motivoCorte);
    cortes.paramDouble(parametro::CODFUNC, contexto.matricula);
    cortes.paramDouble(parametro::QTFALTA, 0);
    cortes.paramDouble(parametro::CODROTINA, contexto.codigoRotina);
}

// The order's writes, step by step, each statement once: they need no answer before the next
// order is read, so a server receives them together with that read.
void enviarEscritas(TDmdBD& dmd, const TPedidoPesquisado& pedido, size_t indice,
                    TEscritasPedido& escritas) {
    TConexao& conexao = *dmd.BDWinthor;
    if (escritas.cortes.linhas > 0) {
        iniciarEtapa(conexao, indice, TEtapa::Corte);
        enviarLote(*ComandosDoMotor(dmd).qryInserePCCORTEI, escritas.cortes);
        enviarLote(*ComandosDoMotor(dmd).qryCorteItemPedido, escritas.cortesItens);
        iniciarEtapa(conexao, indice, TEtapa::Cabecalho);
        enviarPorPedido(*ComandosDoMotor(dmd).qryDeletarItensSemQuantidade, pedido.numero);
        ComandosDoMotor(dmd).qryAtualizarCabecalhoPedido->paramDouble(parametro::VLCORTE,
                                                                      escritas.valorCorte);
        enviarPorPedido(*ComandosDoMotor(dmd).qryAtualizarCabecalhoPedido, pedido.numero);
        enviarPorPedido(*ComandosDoMotor(dmd).qryCancelarPedidoSemItens, pedido.numero);
    }
    iniciarEtapa(conexao, indice, TEtapa::Liberacao);
    enviarReservas(dmd, pedido, escritas);
    enviarPorPedido(*ComandosDoMotor(dmd).qryLiberarPedido, pedido.numero);
    enviarPorPedido(*ComandosDoMotor(dmd).qryLiberarItens, pedido.numero);
    enviarPorPedido(*ComandosDoMotor(dmd).qryMarcarComoLiberado, pedido.numero);
    ComandosDoMotor(dmd).qryAtualizaLogPedido->paramTexto(
        parametro::CORTE, escritas.corte ? QStringLiteral("S") : QStringLiteral("N"));
    enviarPorPedido(*ComandosDoMotor(dmd).qryAtualizaLogPedido, pedido.numero);
    // The cut path logs its items as it read them, before the reservation; without a cut the
    // log shows the stock after it, read where the database has it.
    if (escritas.corte)
        enviarLote(*ComandosDoMotor(dmd).qryRegistraLogItem, escritas.logItens);
    else
        enviarPorPedido(*ComandosDoMotor(dmd).qryRegistraLogItensLidos, pedido.numero);
    if (escritas.explicacoes.linhas > 0)
        dmd.historico().enviarExplicacoes(escritas.explicacoes);
}

// The explanation rows of the order's cuts, sent with its other writes.
void explicarCortes(const TContextoExecucao& contexto, const TPedidoPesquisado& pedido,
                    const TPedidoLiberado& resultado, TEscritasPedido& escritas) {
    if (!contexto.gravarExplicacao || resultado.cortes.empty())
        return;
    std::vector<TExplicacaoCorte> explicacoes;
    for (const TItemCortado& corte : resultado.cortes)
        explicacoes.push_back(corte.explicacao);
    AcrescentarExplicacoes(escritas.explicacoes, contexto.idExecucao, pedido.filial, pedido.numero,
                           explicacoes);
}

const QString pontoPedido = QStringLiteral("LIBERAPEDIDO");

void contabilizar(TResumoLiberacao& resumo, const TPedidoLiberado& pedido) {
    switch (pedido.desfecho) {
    case TDesfechoPedido::Liberado:
        ++resumo.liberados;
        break;
    case TDesfechoPedido::LiberadoComCorte:
        ++resumo.liberadosComCorte;
        break;
    case TDesfechoPedido::Cancelado:
        ++resumo.cancelados;
        break;
    case TDesfechoPedido::Ignorado:
        ++resumo.ignorados;
        break;
    case TDesfechoPedido::EmUso:
        ++resumo.emUso;
        break;
    case TDesfechoPedido::Falhou:
        ++resumo.falharam;
        break;
    }
    resumo.itensCortados += int(pedido.cortes.size());
    resumo.valorCortado = Precisao::valor(resumo.valorCortado + pedido.valorCortado);
}

const QString linhaEmUso = QStringLiteral("Em uso por outra sessão; fica para a próxima execução.");

// The orders of the list, one after the other, each inside a savepoint of the run's transaction:
// each order is re-checked and read after the earlier orders' writes are in the database, so
// whatever the database does in reaction to them is seen exactly as in a sequential run. An order
// whose statements fail is undone alone; an error that reaches the session or the transaction
// leaves here and fails the whole run.
class TExecucaoLiberacao {
public:
    TExecucaoLiberacao(const TPedidosDaExecucao& pedidos, const TContextoExecucao& contexto,
                       TResumoLiberacao& resumo)
        : pedidos_(pedidos), contexto_(contexto), resumo_(resumo), dmd_(contexto.dmd),
          conexao_(*contexto.dmd.BDWinthor) {}

    void executar() {
        emit dmd_.progressoIniciado(pedidos_.quantidadePedidos());
        resumo_.pedidos.reserve(pedidos_.size());
        vincularValoresDaExecucao(contexto_);
        // Every statement of the run reaches its rows by the order's or the item's key.
        conexao_.planejarPorChaves();
        size_t indice = 0;
        while (indice < pedidos_.size() && !(indice > 0 && dmd_.paradaSolicitada())) {
            try {
                if (!enviarPedido(indice))
                    break;
                enviado_ = std::exchange(atual_, std::nullopt);
                ++indice;
            } catch (const ErroBD& erro) {
                indice = aposFalha(erro, indice);
            }
        }
        aguardarUltimo();
        if (indice < pedidos_.size()) {
            resumo_.interrompido = true;
            // Orders, as the progress bar counts them, written as the summary writes counts.
            const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
            registrar(contexto_, QStringLiteral("Execução interrompida a pedido: %1 de %2 pedidos "
                                                "processados; os demais continuam pendentes.")
                                     .arg(brasil.toString(qsizetype(pedidosContados_.size())),
                                          brasil.toString(pedidos_.quantidadePedidos())));
        }
    }

private:
    // False when a stop request came with the earlier order's answer: this one is left as it
    // was, nothing of it written.
    bool enviarPedido(size_t indice) {
        const TPedidoPesquisado& pedido = pedidos_[indice];
        atual_ = TPedidoEnviado{
            indice, desfechoDe(pedido, TDesfechoPedido::Liberado), {}, pedido.filial, {}, {}, {}};
        iniciarEtapa(conexao_, indice, TEtapa::Conferencia);
        conexao_.criarPontoSalvamento(pontoPedido);
        SolicitarPedido(dmd_, pedido.numero);
        const TConferenciaPedido conferencia = ConferirPedido(dmd_);
        // The earlier order's writes were answered together with this read.
        confirmarEnviado();
        std::vector<TItemPedido> itens = LerItensSolicitados(dmd_);
        if (indice > 0 && dmd_.paradaSolicitada()) {
            conexao_.desfazerAtePonto(pontoPedido);
            conexao_.liberarPontoSalvamento(pontoPedido);
            atual_.reset();
            return false;
        }
        for (const TItemPedido& item : itens)
            atual_->produtos.push_back(item.produto);
        if (!conferencia.pendente || estoqueEmUso(itens)) {
            deixarParaDepois(pedido, conferencia.pendente);
            return true;
        }
        ComandosDoMotor(dmd_).qryRegistraLogPedido->paramDouble(parametro::NUMPED, pedido.numero);
        ComandosDoMotor(dmd_).qryRegistraLogPedido->enviar();
        TEscritasPedido& escritas = escritas_;
        escritas.limpar();
        if (ItensPrecisamCorte(itens))
            decidirComCorte(pedido, std::move(itens), conferencia.itensRestantes, reservasExecucao_,
                            *atual_, escritas);
        else
            decidirSemCorte(itens, *atual_, escritas);
        explicarCortes(contexto_, pedido, atual_->resultado, escritas);
        enviarEscritas(dmd_, pedido, indice, escritas);
        atual_->reservas = std::move(escritas.reservaPorProduto);
        conexao_.liberarPontoSalvamento(pontoPedido);
        return true;
    }

    // Listed twice, released by someone else since the search, or held by another session:
    // nothing of it is written, and the lock the re-check may hold goes with the savepoint.
    void deixarParaDepois(const TPedidoPesquisado& pedido, bool pendente) {
        const bool emUso = pendente || PedidoEmUsoPorOutraSessao(dmd_, pedido.numero);
        if (emUso) {
            atual_->resultado.desfecho = TDesfechoPedido::EmUso;
            atual_->registrar(TEtapa::Conferencia, linhaEmUso);
        } else {
            atual_->resultado.desfecho = TDesfechoPedido::Ignorado;
            atual_->registrar(TEtapa::Conferencia,
                              QStringLiteral("Pedido ignorado: já foi liberado ou não está mais "
                                             "bloqueado."));
        }
        conexao_.desfazerAtePonto(pontoPedido);
        conexao_.liberarPontoSalvamento(pontoPedido);
    }

    bool estoqueEmUso(const std::vector<TItemPedido>& itens) const {
        return std::any_of(itens.begin(), itens.end(), [&](const TItemPedido& item) {
            return estoquesEmUso_.contains({atual_->filial, item.produto});
        });
    }

    // The order sent before is kept: its lines and outcome can be told.
    void confirmarEnviado() {
        if (!enviado_)
            return;
        for (const auto& [etapa, linha] : enviado_->linhas)
            registrar(contexto_, linha);
        reservasExecucao_.acrescentar(enviado_->filial, enviado_->resultado.numero,
                                      enviado_->reservas);
        contabilizar(resumo_, enviado_->resultado);
        const double numero = enviado_->resultado.numero;
        resumo_.pedidos.push_back(std::move(enviado_->resultado));
        enviado_.reset();
        avancarProgresso(numero);
    }

    // One step per order: the second listing of an order approved twice is no step of its own.
    void avancarProgresso(double numero) {
        if (pedidosContados_.contains(numero))
            return;
        pedidosContados_.insert(numero);
        emit dmd_.progressoAvancado();
    }

    void aguardarUltimo() {
        while (enviado_) {
            try {
                conexao_.sincronizar();
                confirmarEnviado();
            } catch (const ErroBD& erro) {
                aposFalha(erro, pedidos_.size());
            }
        }
    }

    // Undoes the order the error belongs to and tells it; returns the index to go on from: the
    // same order again when the one that failed was the order sent before it (its own statements
    // never ran), the next one otherwise.
    size_t aposFalha(const ErroBD& erro, size_t indice) {
        if (erro.alcance() == TAlcanceErro::Sessao || erro.alcance() == TAlcanceErro::Transacao ||
            erro.etiqueta() < 0)
            throw erro;
        const size_t falho = size_t(erro.etiqueta() / etapasPorPedido);
        const auto etapa = TEtapa(erro.etiqueta() % etapasPorPedido);
        desfazerPedido(erro);
        if (enviado_ && enviado_->indice == falho) {
            concluirComErro(*std::exchange(enviado_, std::nullopt), etapa, erro);
            return indice;
        }
        if (!atual_ || atual_->indice != falho)
            throw erro;
        // Every answer before the failing statement came back clean.
        confirmarEnviado();
        if (erro.travamento() && etapa == TEtapa::Conferencia) {
            // Its items or approval rows are held by another session: nothing of it was written,
            // and it waits for the next run as a held header does.
            atual_->resultado.desfecho = TDesfechoPedido::EmUso;
            atual_->linhas.clear();
            atual_->registrar(TEtapa::Conferencia, linhaEmUso);
            enviado_ = std::exchange(atual_, std::nullopt);
            return indice + 1;
        }
        concluirComErro(*std::exchange(atual_, std::nullopt), etapa, erro);
        return indice + 1;
    }

    // When even the savepoint cannot be rolled back, nothing of the run can be trusted: the run
    // fails, reporting first the error that started it.
    void desfazerPedido(const ErroBD& erro) {
        try {
            conexao_.desfazerAtePonto(pontoPedido);
            conexao_.liberarPontoSalvamento(pontoPedido);
        } catch (const ErroBD& aoDesfazer) {
            throw ErroBD(erro.mensagem() + QStringLiteral("\r") + aoDesfazer.mensagem(),
                         TAlcanceErro::Transacao, erro.codigo());
        }
    }

    void concluirComErro(TPedidoEnviado pedido, TEtapa etapa, const ErroBD& erro) {
        for (const auto& [etapaLinha, linha] : pedido.linhas)
            if (etapaLinha <= etapa)
                registrar(contexto_, linha);
        registrar(contexto_, QStringLiteral("ERRO no pedido ") + numero(pedido.resultado.numero) +
                                 QStringLiteral(": ") + erro.mensagem());
        if (erro.travamento())
            lembrarEstoquesEmUso(pedido);
        TPedidoLiberado falhou = std::move(pedido.resultado);
        falhou.desfecho = TDesfechoPedido::Falhou;
        falhou.cortes.clear();
        falhou.valorCortado = 0;
        falhou.erro = erro.mensagem();
        contabilizar(resumo_, falhou);
        const double numero = falhou.numero;
        resumo_.pedidos.push_back(std::move(falhou));
        avancarProgresso(numero);
    }

    // A lock wait ran out: the stock rows another session holds are remembered, so a later order
    // that needs one is left for the next run at once instead of waiting as long again.
    void lembrarEstoquesEmUso(const TPedidoEnviado& pedido) {
        for (double produto : pedido.produtos)
            if (EstoqueEmUsoPorOutraSessao(dmd_, pedido.filial, produto))
                estoquesEmUso_.insert({pedido.filial, produto});
    }

    const TPedidosDaExecucao& pedidos_;
    const TContextoExecucao& contexto_;
    TResumoLiberacao& resumo_;
    TDmdBD& dmd_;
    TConexao& conexao_;
    std::optional<TPedidoEnviado> atual_;   // being read and sent
    std::optional<TPedidoEnviado> enviado_; // sent, its answers not yet read
    QSet<QPair<QString, double>> estoquesEmUso_;
    QSet<double> pedidosContados_; // by the progress
    // What the orders kept so far reserved: the earlier orders of a cut's explanation.
    TReservasExecucao reservasExecucao_;
    TEscritasPedido escritas_; // the order being sent's
};

// Two runs at once would each read stock that the other has reserved but not committed, and
// cut or reserve past it: a run keeps every other run waiting until it ends, on a server as the
// embedded file does.
void excluirOutrasExecucoes(TConexao& conexao) {
    try {
        conexao.travarTabela(QStringLiteral("KZINTEGRACAOORVALOGC"));
    } catch (const ErroBD& erro) {
        if (!erro.travamento())
            throw;
        // What holds the table past the wait is another release's run, not a row.
        throw erro.comMensagem(
            QStringLiteral("Outra liberação de pedidos está em andamento neste banco de dados; "
                           "tente de novo quando ela terminar. (%1)")
                .arg(erro.mensagem()));
    }
}

void liberarTodos(const TPedidosDaExecucao& pedidos, const TContextoExecucao& contexto,
                  TResumoLiberacao& resumo) {
    TExecucaoLiberacao(pedidos, contexto, resumo).executar();
}

// Rolls the failed run back and returns what to report: the failure, and also the rollback's
// own error when even that could not be completed, so the report never claims a clean undo.
QString desfazerExecucao(TConexao& conexao, const QString& falha) {
    try {
        conexao.desfazer();
        return falha;
    } catch (const ErroBD& erro) {
        return falha + QStringLiteral("\r") + erro.mensagem();
    }
}

// The preview's cut items get their products' descriptions, each product read once.
void descreverProdutos(TDmdBD& dmd, TResumoLiberacao& resumo) {
    QSet<double> produtos;
    for (const TPedidoLiberado& pedido : resumo.pedidos)
        for (const TItemCortado& corte : pedido.cortes)
            produtos.insert(corte.produto);
    const QHash<double, QString> descricoes = dmd.DescricoesProdutos(produtos.values());
    for (TPedidoLiberado& pedido : resumo.pedidos)
        for (TItemCortado& corte : pedido.cortes)
            corte.descricao = descricoes.value(corte.produto);
}

// A marked run whose session was lost and could not be opened again to read the mark: it may
// have been committed, and the operator must not take it for undone.
QString comConfirmacaoIncerta(const QString& falha, const QString& motivo) {
    if (motivo.isEmpty())
        return falha;
    return falha + QStringLiteral("\rNão foi possível verificar se a execução foi gravada (%1): "
                                  "confira os pedidos no ERP antes de liberá-los de novo.")
                       .arg(motivo);
}

} // namespace

QString TextoPedidosComErro(const TResumoLiberacao& resumo) {
    QStringList linhas;
    for (const TPedidoLiberado& pedido : resumo.pedidos)
        if (pedido.desfecho == TDesfechoPedido::Falhou)
            linhas << QStringLiteral("Pedido ") + numero(pedido.numero) + QStringLiteral(": ") +
                          pedido.erro;
    if (linhas.isEmpty())
        return {};
    return linhas.join(QLatin1Char('\r')) +
           QStringLiteral("\r\rEstes pedidos continuam bloqueados; os demais foram liberados.");
}

TResumoLiberacao TDmdBD::simular(const TTabela& pedidos, const TExecutante& executante) {
    TResumoLiberacao resumo;
    if (pedidos.quantidadeLinhas() == 0)
        return resumo;
    QElapsedTimer cronometro;
    cronometro.start();
    const TContextoExecucao contexto{
        *this, executante.operador.Matricula(), executante.codigoRotina, true, {}, false};
    BDWinthor->iniciarTransacao();
    try {
        excluirOutrasExecucoes(*BDWinthor);
        liberarTodos(TPedidosDaExecucao(pedidos), contexto, resumo);
    } catch (const ErroBD& erro) {
        // A rollback that fails too is told after the error that started it, never instead.
        throw erro.comMensagem(desfazerExecucao(*BDWinthor, erro.mensagem()));
    } catch (const std::exception& erro) {
        throw ErroBD(desfazerExecucao(*BDWinthor, QString::fromUtf8(erro.what())));
    }
    BDWinthor->desfazer();
    resumo.duracaoMs = cronometro.elapsed();
    descreverProdutos(*this, resumo);
    return resumo;
}

// A run failed as a whole: rolled back, reported (an automatic run in the execution log), kept in
// the history with its message, and thrown with the rollback's own failure after it, if any. A
// run that met another program's lock is not recorded: the record would wait as long for the
// same lock.
void TDmdBD::falhaDaExecucao(const ErroBD& falha, bool automatico, TRegistroExecucao& registro) {
    const ErroBD desfeita = falha.comMensagem(desfazerExecucao(*BDWinthor, falha.mensagem()));
    // The error first: a history that cannot be written follows from it.
    if (automatico)
        RegistrarLogExecucao(QStringLiteral("ERRO: ") + desfeita.mensagem());
    if (!falha.travamento()) {
        TResumoLiberacao resumo;
        resumo.erro = desfeita.mensagem();
        registro.encerrar(resumo, resumo.erro);
    }
    throw desfeita;
}

TResumoLiberacao TDmdBD::liberar(TTabela pedidos, const TExecutante& executante) {
    TResumoLiberacao resumo;
    if (pedidos.quantidadeLinhas() == 0)
        return resumo;
    const int encontrados = pedidos.quantidadeLinhas();
    const TPedidosDaExecucao daExecucao(pedidos);
    // The search's rows are no longer needed: a caller that handed them over frees them here.
    pedidos = TTabela();
    QElapsedTimer cronometro;
    cronometro.start();
    const double matricula = executante.operador.Matricula();
    TRegistroExecucao registro(*this, modoDaExecucao(executante.automatico), matricula,
                               encontrados);
    TContextoExecucao contexto{*this, matricula,     executante.codigoRotina,
                               false, registro.id(), false};
    try {
        contexto.gravarExplicacao = historico_->explicacaoDisponivel();
        historico_->historicoDisponivel(); // probed before the transaction, for the mark
        BDWinthor->iniciarTransacao();
        excluirOutrasExecucoes(*BDWinthor);
        liberarTodos(daExecucao, contexto, resumo);
        resumo.confirmado = true;
        registro.marcarConfirmacao(resumo);
        BDWinthor->confirmar();
    } catch (const ErroBD& erro) {
        QString motivo;
        if (!registro.confirmadaApesarDe(erro, motivo))
            falhaDaExecucao(erro.comMensagem(comConfirmacaoIncerta(erro.mensagem(), motivo)),
                            executante.automatico, registro);
        RegistrarLogExecucao(
            QStringLiteral("Aviso: a conexão caiu durante a confirmação (%1); reconectado, o "
                           "banco mostra a execução gravada.")
                .arg(erro.mensagem()));
    } catch (const std::exception& erro) {
        falhaDaExecucao(ErroBD(QString::fromUtf8(erro.what())), executante.automatico, registro);
    }
    resumo.duracaoMs = cronometro.elapsed();
    RegistrarLogExecucao(FormatarResumoLiberacao(resumo));
    registro.encerrar(resumo, {});
    return resumo;
}
