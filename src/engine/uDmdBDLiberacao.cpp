// The release run of the data module: cuts, header recalculation, cancellation, reservation and
// the log, in one transaction.

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/InterfaceTela.h"
#include "engine/ItemPedido.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"

#include "engine/Precisao.h"
#include "engine/uDmdBDSql.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <tuple>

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

// Order numbers and products in log lines: whole numbers, no separators.
QString numero(double valor) {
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
    double semEstoque = 0;
    QString aprovacao;
    QString data;
};

// The run's order: fewer items lacking stock first, then as the search lists them (approval
// time, order date), ties broken by the order number, so every machine releases in one order
// whatever the grid's sorting or the database's sorter did with equal keys.
bool liberarAntes(const TPedidoPesquisado& a, const TPedidoPesquisado& b) {
    return std::tie(a.semEstoque, a.aprovacao, a.data, a.numero) <
           std::tie(b.semEstoque, b.aprovacao, b.data, b.numero);
}

std::vector<TPedidoPesquisado> pedidosNaOrdemDaLiberacao(const TQuery& pesquisa) {
    const auto coluna = [&](const char* nome) {
        return pesquisa.indiceColuna(QString::fromLatin1(nome));
    };
    const int filial = coluna("CODFILIAL"), numero = coluna("NUMPED"),
              carregamento = coluna("NUMCAR"), cliente = coluna("CODCLI"), rca = coluna("CODUSUR"),
              emitente = coluna("CODEMITENTE"), semEstoque = coluna("SEM_ESTOQUE"),
              aprovacao = coluna("DTLIBERAORVA"), data = coluna("DATA");
    std::vector<TPedidoPesquisado> pedidos;
    pedidos.reserve(size_t(pesquisa.quantidadeLinhas()));
    for (int linha = 0; linha < pesquisa.quantidadeLinhas(); ++linha) {
        const auto numeroDe = [&](int indice) {
            return TQuery::comoDouble(pesquisa.valor(linha, indice));
        };
        const auto textoDe = [&](int indice) {
            return TQuery::comoTexto(pesquisa.valor(linha, indice));
        };
        pedidos.push_back({textoDe(filial), numeroDe(numero), numeroDe(carregamento),
                           numeroDe(cliente), numeroDe(rca), numeroDe(emitente),
                           numeroDe(semEstoque), textoDe(aprovacao), textoDe(data)});
    }
    std::stable_sort(pedidos.begin(), pedidos.end(), liberarAntes);
    return pedidos;
}

struct TContextoExecucao {
    double matricula = 0;
    double codigoRotina = 0;
    // A preview writes no execution-log line: everything it does is rolled back.
    bool simulacao = false;
};

void registrar(const TContextoExecucao& contexto, const QString& texto) {
    if (!contexto.simulacao)
        RegistrarLogExecucao(texto);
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

// Everything a group of orders writes, gathered as the orders are decided and sent at the
// group's end as one bound array per statement: no order reads what another one writes but the
// stock it reserves, which the group keeps here as the database would hold it.
struct TEscritasAdiadas {
    TLinhasLote cortesItens;   // the item rows lowered
    TLinhasLote cabecalhos;    // the header step of the orders with a cut
    TLinhasLote reservas;      // one row per stock row and order, in the run's order
    QVariantList liberados;    // every order released (or cancelled)
    TLinhasLote fechamentoLog; // the cut flag of each order's log row
    TLinhasLote cortes;        // the cut records
    TLinhasLote logItens;      // the item log
    QHash<QPair<QString, double>, double> reservado; // QTRESERV after this group's reservations
    QSet<double> pedidos;
    std::vector<TPedidoLiberado> resultados;
};

struct TEmCurso {
    const TContextoExecucao& contexto;
    TEscritasAdiadas& adiadas;
    // An order released again alone after its group was undone: its lines are already shown.
    bool repetido = false;

    void registrar(const QString& texto) const {
        if (!repetido)
            ::registrar(contexto, texto);
    }
};

// The stock rows as they stand after the reservations of the group's earlier orders, which are
// not written yet: what the database would give the item read.
void aplicarReservasDoGrupo(const TPedidoPesquisado& pedido, std::vector<TItemPedido>& itens,
                            const TEscritasAdiadas& adiadas) {
    for (TItemPedido& item : itens) {
        const auto reservado = adiadas.reservado.constFind({pedido.filial, item.produto});
        if (reservado == adiadas.reservado.constEnd())
            continue;
        item.estoqueReservado = *reservado;
        item.disponivel =
            item.estoqueDefinido
                ? Precisao::quantidade(item.estoqueGerencial - *reservado - item.estoqueBloqueado)
                : 0;
    }
}

// Reserves what the order asks of each product, and the log's closing and release marks.
void reservarELiberar(const TPedidoPesquisado& pedido, std::vector<TItemPedido>& itens,
                      const std::vector<double>& quantidades, bool corte,
                      TEscritasAdiadas& adiadas) {
    const auto reserva = SomarPorProduto(itens, quantidades);
    for (const auto& [produto, quantidade] : reserva)
        adiadas.reservas.acrescentar({{parametro::CODFILIAL, pedido.filial},
                                      {parametro::CODPROD, produto},
                                      {parametro::QT, quantidade}});
    AplicarReserva(itens, reserva);
    for (const TItemPedido& item : itens)
        adiadas.reservado[{pedido.filial, item.produto}] = item.estoqueReservado;
    adiadas.liberados << pedido.numero;
    adiadas.fechamentoLog.acrescentar(
        {{parametro::CORTE, corte ? QStringLiteral("S") : QStringLiteral("N")},
         {parametro::NUMPED, pedido.numero}});
}

// The cut records and the lowering of each cut row, found by its identity.
void cortarItens(const TPedidoPesquisado& pedido, const std::vector<TItemCortado>& cortes,
                 const std::vector<const TItemPedido*>& itens, TEscritasAdiadas& adiadas) {
    for (size_t i = 0; i < cortes.size(); ++i) {
        const TItemCortado& corte = cortes[i];
        const TItemPedido& item = *itens[i];
        adiadas.cortes.acrescentar({{parametro::CODPROD, corte.produto},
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
        adiadas.cortesItens.acrescentar({{parametro::QT_CORTE, corte.quantidadeCortada},
                                         {parametro::NUMPED, pedido.numero},
                                         {parametro::IDLINHA, item.identidade}});
    }
}

// Goes through the items in ascending quantity, cutting what stock cannot cover. Rows of one
// product share its availability: a later row sees what the earlier ones were served.
TPedidoLiberado liberarComCorte(const TPedidoPesquisado& pedido, std::vector<TItemPedido> itens,
                                const TEmCurso& emCurso) {
    TPedidoLiberado resultado = desfechoDe(pedido, TDesfechoPedido::Liberado);
    double valorCorte = 0;
    QHash<double, double> servidoPorProduto;
    std::vector<double> servidas;
    std::vector<double> mantidas; // each row's quantity after the cut, as the database rounds it
    std::vector<const TItemPedido*> cortados;
    for (TItemPedido& item : itens) {
        double& jaServido = servidoPorProduto[item.produto];
        item.disponivel = Precisao::quantidade(item.disponivel - jaServido);
        const double servida = quantidadeServida(item.quantidade, item.disponivel);
        const double cortada = Precisao::quantidade(item.quantidade - servida);
        if (cortada > 0) {
            emCurso.registrar(prefixoPedido(pedido.numero) + QStringLiteral("Cortando produto ") +
                              numero(item.produto));
            resultado.cortes.push_back({item.produto, item.quantidade, servida, cortada,
                                        item.precoVenda, cortada * item.precoVenda});
            cortados.push_back(&item);
        }
        valorCorte += cortada * item.precoVenda;
        jaServido = Precisao::quantidade(jaServido + servida);
        servidas.push_back(servida);
        mantidas.push_back(cortada > 0 ? Precisao::quantidade(item.quantidadeLida - cortada)
                                       : item.quantidadeLida);
    }
    AcrescentarLogItens(emCurso.adiadas.logItens, pedido.numero, itens, servidas);
    // Also when the cut items were priced 0: the zero items must go and the totals follow.
    if (!resultado.cortes.empty()) {
        cortarItens(pedido, resultado.cortes, cortados, emCurso.adiadas);
        emCurso.registrar(prefixoPedido(pedido.numero) + QStringLiteral("Atualizando cabeçalho."));
        emCurso.adiadas.cabecalhos.acrescentar(
            {{parametro::NUMPED, pedido.numero}, {parametro::VLCORTE, valorCorte}});
        // Cancelled or not is known once the group's header step has run.
        resultado.desfecho = TDesfechoPedido::LiberadoComCorte;
        resultado.valorCortado = Precisao::valor(valorCorte);
        // The header step deletes the rows left at zero: their products take no reservation.
        for (double& mantida : mantidas)
            if (mantida == 0)
                mantida = semLinha;
    }
    emCurso.registrar(prefixoPedido(pedido.numero) + QStringLiteral("Liberando pedido."));
    reservarELiberar(pedido, itens, mantidas, true, emCurso.adiadas);
    return resultado;
}

TPedidoLiberado liberarSemCorte(const TPedidoPesquisado& pedido, std::vector<TItemPedido> itens,
                                const TEmCurso& emCurso) {
    emCurso.registrar(prefixoPedido(pedido.numero) +
                      QStringLiteral("Não necessita de corte. Liberando pedido."));
    std::vector<double> lidas, quantidades;
    for (const TItemPedido& item : itens) {
        lidas.push_back(item.quantidadeLida);
        quantidades.push_back(item.quantidade);
    }
    // The log's item rows show the stock as this order's reservation leaves it.
    reservarELiberar(pedido, itens, lidas, false, emCurso.adiadas);
    AcrescentarLogItens(emCurso.adiadas.logItens, pedido.numero, itens, quantidades);
    return desfechoDe(pedido, TDesfechoPedido::Liberado);
}

TPedidoLiberado liberarPedidoPesquisado(const TPedidoPesquisado& pedido, const TEmCurso& emCurso) {
    // Listed twice, or released by someone else since the search: touching it again would
    // reserve its stock twice. Released earlier in this group, it is still blocked in the
    // database until the group's end.
    if (emCurso.adiadas.pedidos.contains(pedido.numero) || !PedidoAindaPendente(pedido.numero)) {
        emCurso.registrar(prefixoPedido(pedido.numero) +
                          QStringLiteral("Pedido ignorado: já foi liberado ou não está mais "
                                         "bloqueado."));
        return desfechoDe(pedido, TDesfechoPedido::Ignorado);
    }
    emCurso.adiadas.pedidos.insert(pedido.numero);
    RegistrarLogPedido(pedido.numero, emCurso.contexto.matricula);
    // One read of the items with their stock serves the need-cut test and every decision.
    std::vector<TItemPedido> itens = LerItensPedido(pedido.numero, true);
    aplicarReservasDoGrupo(pedido, itens, emCurso.adiadas);
    if (ItensPrecisamCorte(itens))
        return liberarComCorte(pedido, std::move(itens), emCurso);
    return liberarSemCorte(pedido, std::move(itens), emCurso);
}

void executarLote(TQuery& query, const TLinhasLote& linhas) {
    query.executarLote(linhas.porNome(), linhas.linhas);
}

// The orders of the group that the header step cancelled, for their outcome.
void conferirCancelados(TEscritasAdiadas& adiadas) {
    const QVariantList numeros = adiadas.cabecalhos.porNome().value(parametro::NUMPED);
    if (numeros.isEmpty())
        return;
    TQuery& cancelados = *DmdBD->qryPedidosCancelados;
    cancelados.definirSQL(TextosSql::TextoPedidosCancelados(int(numeros.size())));
    for (qsizetype i = 0; i < numeros.size(); ++i)
        cancelados.paramDouble(QStringLiteral("P%1").arg(i), numeros[i].toDouble());
    cancelados.abrir();
    QSet<double> numerosCancelados;
    for (int linha = 0; linha < cancelados.quantidadeLinhas(); ++linha)
        numerosCancelados.insert(TQuery::comoDouble(cancelados.valor(linha, 0)));
    cancelados.fechar();
    for (TPedidoLiberado& resultado : adiadas.resultados)
        if (resultado.desfecho == TDesfechoPedido::LiberadoComCorte &&
            numerosCancelados.contains(resultado.numero))
            resultado.desfecho = TDesfechoPedido::Cancelado;
}

// The group's writes, each one bound array, in the order one order's own writes need: its rows
// cut before its header is summed, its header cancelled before the release skips it, its log
// closed on the final header.
void gravarAdiadas(TEscritasAdiadas& adiadas, const TContextoExecucao& contexto) {
    executarLote(*DmdBD->qryCorteItemPedido, adiadas.cortesItens);
    const QHash<QString, QVariantList> comCorte{
        {parametro::NUMPED, adiadas.cabecalhos.porNome().value(parametro::NUMPED)}};
    DmdBD->qryDeletarItensSemQuantidade->executarLote(comCorte, adiadas.cabecalhos.linhas);
    DmdBD->qryAtualizarCabecalhoPedido->paramDouble(parametro::CODUSUARIO, contexto.matricula);
    executarLote(*DmdBD->qryAtualizarCabecalhoPedido, adiadas.cabecalhos);
    DmdBD->qryCancelarPedidoSemItens->paramDouble(parametro::CODUSUARIO, contexto.matricula);
    DmdBD->qryCancelarPedidoSemItens->executarLote(comCorte, adiadas.cabecalhos.linhas);
    conferirCancelados(adiadas);
    executarLote(*DmdBD->qryReservarEstoqueItem, adiadas.reservas);
    const QHash<QString, QVariantList> porPedido{{parametro::NUMPED, adiadas.liberados}};
    const int liberados = int(adiadas.liberados.size());
    DmdBD->qryLiberarPedido->executarLote(porPedido, liberados);
    DmdBD->qryLiberarItens->executarLote(porPedido, liberados);
    DmdBD->qryMarcarComoLiberado->executarLote(porPedido, liberados);
    executarLote(*DmdBD->qryAtualizaLogPedido, adiadas.fechamentoLog);
    TQuery& cortes = *DmdBD->qryInserePCCORTEI;
    cortes.paramTexto(parametro::MOTIVO, motivoCorte);
    cortes.paramDouble(parametro::CODFUNC, contexto.matricula);
    cortes.paramDouble(parametro::QTFALTA, 0);
    cortes.paramDouble(parametro::CODROTINA, contexto.codigoRotina);
    executarLote(cortes, adiadas.cortes);
    executarLote(*DmdBD->qryRegistraLogItem, adiadas.logItens);
}

const QString pontoLote = QStringLiteral("LIBERALOTE");
const QString pontoPedido = QStringLiteral("LIBERAPEDIDO");

// Orders released together inside one savepoint, their waiting writes sent at the end.
constexpr size_t pedidosPorLote = 100;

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
    case TDesfechoPedido::Falhou:
        ++resumo.falharam;
        break;
    }
    resumo.itensCortados += int(pedido.cortes.size());
    resumo.valorCortado = Precisao::valor(resumo.valorCortado + pedido.valorCortado);
}

void informarProgresso(int maximo) {
    if (!TelaExecucao)
        return;
    TelaExecucao->iniciarProgresso(maximo);
    TelaExecucao->processarEventos();
}

bool pararSolicitado() {
    return TelaExecucao && TelaExecucao->pararSolicitado();
}

void avancarProgresso() {
    if (!TelaExecucao)
        return;
    TelaExecucao->avancarProgresso();
    TelaExecucao->processarEventos();
}

// What a finished group did goes into the summary.
void concluir(TEscritasAdiadas& adiadas, TResumoLiberacao& resumo) {
    for (TPedidoLiberado& pedido : adiadas.resultados) {
        contabilizar(resumo, pedido);
        resumo.pedidos.push_back(std::move(pedido));
    }
    adiadas = {};
}

// One order inside a savepoint of the run's transaction, its writes sent at once: when its
// statements fail it is undone alone and stays blocked and pending. When even the savepoint
// cannot be rolled back (a lost connection, a transaction the database ended), that error
// leaves here and the whole run is rolled back. Only for an order of a group that was undone:
// its lines were shown by that pass already, so only its error is.
void liberarIsolado(const TPedidoPesquisado& pedido, const TContextoExecucao& contexto,
                    TResumoLiberacao& resumo) {
    TEscritasAdiadas adiadas;
    BDWinthor->criarPontoSalvamento(pontoPedido);
    try {
        adiadas.resultados.push_back(liberarPedidoPesquisado(pedido, {contexto, adiadas, true}));
        gravarAdiadas(adiadas, contexto);
        BDWinthor->liberarPontoSalvamento(pontoPedido);
    } catch (const ErroBD& erro) {
        // A lock held past the timeout by another session is no fault of this order: the next
        // orders would wait as long, so the whole run gives way and is rolled back.
        if (erro.travamento())
            throw;
        BDWinthor->desfazerAtePonto(pontoPedido);
        BDWinthor->liberarPontoSalvamento(pontoPedido);
        registrar(contexto, QStringLiteral("ERRO no pedido ") + numero(pedido.numero) +
                                QStringLiteral(": ") + erro.mensagem());
        adiadas.resultados = {desfechoDe(pedido, TDesfechoPedido::Falhou)};
        adiadas.resultados.back().erro = erro.mensagem();
    }
    concluir(adiadas, resumo);
}

// A group of orders inside one savepoint, each order's lines and progress shown as it goes.
// When one of them fails, the group is undone and released again order by order, each alone
// (liberarIsolado), so only the failing one is left out. Returns how many orders of the list it
// went through (fewer on a stop request).
size_t liberarLote(const std::vector<TPedidoPesquisado>& pedidos, size_t inicio,
                   const TContextoExecucao& contexto, TResumoLiberacao& resumo) {
    const size_t fim = std::min(pedidos.size(), inicio + pedidosPorLote);
    TEscritasAdiadas adiadas;
    size_t tentados = 0;
    BDWinthor->criarPontoSalvamento(pontoLote);
    try {
        while (inicio + tentados < fim && !(tentados > 0 && pararSolicitado())) {
            ++tentados;
            adiadas.resultados.push_back(
                liberarPedidoPesquisado(pedidos[inicio + tentados - 1], {contexto, adiadas}));
            avancarProgresso();
        }
        gravarAdiadas(adiadas, contexto);
        BDWinthor->liberarPontoSalvamento(pontoLote);
    } catch (const ErroBD& erro) {
        if (erro.travamento())
            throw;
        BDWinthor->desfazerAtePonto(pontoLote);
        BDWinthor->liberarPontoSalvamento(pontoLote);
        const size_t concluidos = adiadas.resultados.size();
        for (size_t i = 0; i < tentados; ++i) {
            liberarIsolado(pedidos[inicio + i], contexto, resumo);
            if (i >= concluidos)
                avancarProgresso();
        }
        return tentados;
    }
    concluir(adiadas, resumo);
    return tentados;
}

// Every order of the list, each isolated from the others, until the end or a stop request.
// Runs inside the open transaction; an error that leaves here concerns the whole run.
void liberarTodos(const std::vector<TPedidoPesquisado>& pedidos, const TContextoExecucao& contexto,
                  TResumoLiberacao& resumo) {
    informarProgresso(int(pedidos.size()));
    size_t feitos = 0;
    while (feitos < pedidos.size()) {
        if (pararSolicitado()) {
            resumo.interrompido = true;
            registrar(contexto, QStringLiteral("Execução interrompida a pedido: %1 de %2 pedidos "
                                               "processados; os demais continuam pendentes.")
                                    .arg(resumo.processados())
                                    .arg(pedidos.size()));
            break;
        }
        feitos += liberarLote(pedidos, feitos, contexto, resumo);
    }
}

// Rolls the failed run back and returns what to report: the failure, and also the rollback's
// own error when even that could not be completed, so the report never claims a clean undo.
QString desfazerExecucao(const QString& falha) {
    try {
        BDWinthor->desfazer();
        return falha;
    } catch (const ErroBD& erro) {
        return falha + QStringLiteral("\r") + erro.mensagem();
    }
}

void informarFalha(const QString& mensagem, bool automatico) {
    if (automatico)
        RegistrarLogExecucao(QStringLiteral("ERRO: ") + mensagem);
    else if (TelaExecucao)
        TelaExecucao->mostrarErro(QStringLiteral("Erro ao liberar pedidos\r\r") + mensagem,
                                  QStringLiteral("Erro"));
}

// By hand, the orders that failed are listed in the error dialog once the rest is committed.
void informarPedidosComErro(const TResumoLiberacao& resumo, bool automatico) {
    if (automatico || resumo.falharam == 0 || !TelaExecucao)
        return;
    QStringList linhas;
    for (const TPedidoLiberado& pedido : resumo.pedidos)
        if (pedido.desfecho == TDesfechoPedido::Falhou)
            linhas << QStringLiteral("Pedido ") + numero(pedido.numero) + QStringLiteral(": ") +
                          pedido.erro;
    TelaExecucao->mostrarErro(
        QStringLiteral("Erro ao liberar pedidos\r\r") + linhas.join(QLatin1Char('\r')) +
            QStringLiteral("\r\rEstes pedidos continuam bloqueados; os demais foram liberados."),
        QStringLiteral("Erro"));
}

bool haPedidosPesquisados() {
    return DmdBD && DmdBD->qryPesquisaPedidos->aberta() &&
           DmdBD->qryPesquisaPedidos->quantidadeLinhas() > 0;
}

} // namespace

bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina) {
    TResumoLiberacao resumo;
    return LiberarPedidos(operador, automatico, codigoRotina, resumo);
}

TResumoLiberacao SimularLiberacao(const TUsuario& operador, double codigoRotina) {
    TResumoLiberacao resumo;
    if (!haPedidosPesquisados())
        return resumo;
    QElapsedTimer cronometro;
    cronometro.start();
    const TContextoExecucao contexto{operador.Matricula(), codigoRotina, true};
    BDWinthor->iniciarTransacao();
    try {
        liberarTodos(pedidosNaOrdemDaLiberacao(*DmdBD->qryPesquisaPedidos), contexto, resumo);
    } catch (...) {
        BDWinthor->desfazer();
        throw;
    }
    BDWinthor->desfazer();
    resumo.duracaoMs = cronometro.elapsed();
    return resumo;
}

bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina,
                    TResumoLiberacao& resumo) {
    resumo = {};
    if (!haPedidosPesquisados())
        return false;
    QElapsedTimer cronometro;
    cronometro.start();
    TQuery& pesquisa = *DmdBD->qryPesquisaPedidos;
    const TContextoExecucao contexto{operador.Matricula(), codigoRotina, false};
    try {
        BDWinthor->iniciarTransacao();
        const std::vector<TPedidoPesquisado> pedidos = pedidosNaOrdemDaLiberacao(pesquisa);
        // The result is left in the run's order, its cursor past the last row.
        pesquisa.ordenarPor(QStringLiteral("SEM_ESTOQUE"));
        pesquisa.irParaLinha(pesquisa.quantidadeLinhas());
        liberarTodos(pedidos, contexto, resumo);
        BDWinthor->confirmar();
    } catch (const ErroBD& erro) {
        resumo = {};
        informarFalha(desfazerExecucao(erro.mensagem()), automatico);
        return false;
    } catch (const std::exception& erro) {
        resumo = {};
        informarFalha(desfazerExecucao(QString::fromUtf8(erro.what())), automatico);
        return false;
    }
    resumo.confirmado = true;
    resumo.duracaoMs = cronometro.elapsed();
    RegistrarLogExecucao(FormatarResumoLiberacao(resumo));
    informarPedidosComErro(resumo, automatico);
    return resumo.falharam == 0;
}
