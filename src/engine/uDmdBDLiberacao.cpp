// The release run of the data module: cuts, header recalculation, cancellation, reservation and
// the log, in one transaction.

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "engine/uInterfaceTela.h"
#include "engine/uItemPedido.h"
#include "engine/uResumoLiberacao.h"
#include "operator/uUsuario.h"

#include "engine/uPrecisao.h"

#include <QElapsedTimer>
#include <QHash>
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

// Goes through the items in ascending quantity, cutting what stock cannot cover. Rows of one
// product share its availability: a later row sees what the earlier ones were served.
TPedidoLiberado liberarComCorte(const TPedidoPesquisado& pedido, std::vector<TItemPedido> itens,
                                const TContextoExecucao& contexto) {
    TPedidoLiberado resultado = desfechoDe(pedido, TDesfechoPedido::Liberado);
    double valorCorte = 0;
    QHash<double, double> servidoPorProduto;
    for (TItemPedido& item : itens) {
        double& jaServido = servidoPorProduto[item.produto];
        item.disponivel = Precisao::quantidade(item.disponivel - jaServido);
        const double servida = quantidadeServida(item.quantidade, item.disponivel);
        const double cortada = Precisao::quantidade(item.quantidade - servida);
        if (cortada > 0) {
            registrar(contexto, prefixoPedido(pedido.numero) + QStringLiteral("Cortando produto ") +
                                    numero(item.produto));
            CortarItemPedido(pedido.filial, item.produto, item.quantidade, servida, cortada, 0,
                             pedido.carregamento, contexto.matricula, pedido.numero,
                             item.precoVenda, pedido.cliente, pedido.rca, contexto.codigoRotina,
                             pedido.emitente, item.sequencia, item.identidade);
            resultado.cortes.push_back({item.produto, item.quantidade, servida, cortada,
                                        item.precoVenda, cortada * item.precoVenda});
        }
        valorCorte += cortada * item.precoVenda;
        jaServido = Precisao::quantidade(jaServido + servida);
        GravarLogItem(pedido.numero, item, servida);
    }
    // Also when the cut items were priced 0: the zero items must go and the totals follow.
    if (!resultado.cortes.empty()) {
        registrar(contexto,
                  prefixoPedido(pedido.numero) + QStringLiteral("Atualizando cabeçalho."));
        AtualizarCabecalhoPedido(pedido.numero, valorCorte, contexto.matricula);
        const bool cancelado = DmdBD->qryCancelarPedidoSemItens->linhasAfetadas() > 0;
        resultado.desfecho =
            cancelado ? TDesfechoPedido::Cancelado : TDesfechoPedido::LiberadoComCorte;
        resultado.valorCortado = Precisao::valor(valorCorte);
    }
    registrar(contexto, prefixoPedido(pedido.numero) + QStringLiteral("Liberando pedido."));
    LiberarPedido(pedido.filial, pedido.numero);
    AtualizarLogPedido(true, pedido.numero);
    return resultado;
}

TPedidoLiberado liberarSemCorte(const TPedidoPesquisado& pedido,
                                const TContextoExecucao& contexto) {
    registrar(contexto, prefixoPedido(pedido.numero) +
                            QStringLiteral("Não necessita de corte. Liberando pedido."));
    LiberarPedido(pedido.filial, pedido.numero);
    AtualizarLogPedido(false, pedido.numero);
    return desfechoDe(pedido, TDesfechoPedido::Liberado);
}

TPedidoLiberado liberarPedidoPesquisado(const TPedidoPesquisado& pedido,
                                        const TContextoExecucao& contexto) {
    // Listed twice, or released by someone else since the search: touching it again would
    // reserve its stock twice.
    if (!PedidoAindaPendente(pedido.numero)) {
        registrar(contexto, prefixoPedido(pedido.numero) +
                                QStringLiteral("Pedido ignorado: já foi liberado ou não está mais "
                                               "bloqueado."));
        return desfechoDe(pedido, TDesfechoPedido::Ignorado);
    }
    RegistrarLogPedido(pedido.numero, contexto.matricula);
    // One read of the items with their stock serves the need-cut test and every decision.
    std::vector<TItemPedido> itens = LerItensPedido(pedido.numero, true);
    if (ItensPrecisamCorte(itens))
        return liberarComCorte(pedido, std::move(itens), contexto);
    return liberarSemCorte(pedido, contexto);
}

const QString pontoPedido = QStringLiteral("LIBERAPEDIDO");

// One order inside a savepoint of the run's transaction: when its statements fail it is undone
// alone and stays blocked and pending, and the run goes on with the next. When even the
// savepoint cannot be rolled back (a lost connection, a transaction the database ended), or a
// lock wait ran out, that error leaves here and the whole run is rolled back.
TPedidoLiberado liberarIsolado(const TPedidoPesquisado& pedido, const TContextoExecucao& contexto) {
    BDWinthor->criarPontoSalvamento(pontoPedido);
    try {
        TPedidoLiberado resultado = liberarPedidoPesquisado(pedido, contexto);
        BDWinthor->liberarPontoSalvamento(pontoPedido);
        return resultado;
    } catch (const ErroBD& erro) {
        // A lock held past the timeout by another session is no fault of this order: the next
        // orders would wait as long, so the whole run gives way and is rolled back.
        if (erro.travamento())
            throw;
        BDWinthor->desfazerAtePonto(pontoPedido);
        BDWinthor->liberarPontoSalvamento(pontoPedido);
        registrar(contexto, QStringLiteral("ERRO no pedido ") + numero(pedido.numero) +
                                QStringLiteral(": ") + erro.mensagem());
        TPedidoLiberado resultado = desfechoDe(pedido, TDesfechoPedido::Falhou);
        resultado.erro = erro.mensagem();
        return resultado;
    }
}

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

void avancarProgresso() {
    if (!TelaExecucao)
        return;
    TelaExecucao->avancarProgresso();
    TelaExecucao->processarEventos();
}

bool pararSolicitado() {
    return TelaExecucao && TelaExecucao->pararSolicitado();
}

// Every order of the list, each isolated from the others, until the end or a stop request.
// Runs inside the open transaction; an error that leaves here concerns the whole run.
void liberarTodos(const std::vector<TPedidoPesquisado>& pedidos, const TContextoExecucao& contexto,
                  TResumoLiberacao& resumo) {
    informarProgresso(int(pedidos.size()));
    for (const TPedidoPesquisado& pedido : pedidos) {
        if (pararSolicitado()) {
            resumo.interrompido = true;
            registrar(contexto, QStringLiteral("Execução interrompida a pedido: %1 de %2 pedidos "
                                               "processados; os demais continuam pendentes.")
                                    .arg(resumo.processados())
                                    .arg(pedidos.size()));
            break;
        }
        resumo.pedidos.push_back(liberarIsolado(pedido, contexto));
        contabilizar(resumo, resumo.pedidos.back());
        avancarProgresso();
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

// A parameter's name and value, for statements bound with doubles only.
struct TValor {
    const QString& parametro;
    double valor;
};

void executarVinculando(TQuery& query, std::initializer_list<TValor> valores) {
    query.fechar();
    for (const TValor& valor : valores)
        query.paramDouble(valor.parametro, valor.valor);
    query.executar();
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
        BDWinthor->desfazer();
        resumo = {};
        informarFalha(erro.mensagem(), automatico);
        return false;
    } catch (const std::exception& erro) {
        BDWinthor->desfazer();
        resumo = {};
        informarFalha(QString::fromUtf8(erro.what()), automatico);
        return false;
    }
    resumo.confirmado = true;
    resumo.duracaoMs = cronometro.elapsed();
    RegistrarLogExecucao(FormatarResumoLiberacao(resumo));
    informarPedidosComErro(resumo, automatico);
    return resumo.falharam == 0;
}

void CortarItemPedido(const QString& codigoFilial, double codigoProduto, double quantidadeOriginal,
                      double quantidadeSeparada, double quantidadeCortada, double quantidadeFalta,
                      double numeroCarregamento, double matriculaFuncionario, double numeroPedido,
                      double precoVenda, double codigoCliente, double codigoRca,
                      double codigoRotina, double codigoEmitente, double numeroSequencia,
                      const QString& identidadeLinha) {
    TQuery& corte = *DmdBD->qryInserePCCORTEI;
    corte.fechar();
    corte.paramTexto(parametro::CODFILIAL, codigoFilial);
    corte.paramTexto(parametro::MOTIVO, motivoCorte);
    executarVinculando(corte, {{parametro::CODPROD, codigoProduto},
                               {parametro::QTSEPARADA, quantidadeSeparada},
                               {parametro::QTCORTADA, quantidadeCortada},
                               {parametro::NUMCAR, numeroCarregamento},
                               {parametro::CODFUNC, matriculaFuncionario},
                               {parametro::NUMPED, numeroPedido},
                               {parametro::PVENDA, precoVenda},
                               {parametro::QTORIG, quantidadeOriginal},
                               {parametro::QTFALTA, quantidadeFalta},
                               {parametro::CODCLI, codigoCliente},
                               {parametro::CODUSUR, codigoRca},
                               {parametro::CODROTINA, codigoRotina},
                               {parametro::CODEMITENTEPED, codigoEmitente},
                               {parametro::NUMSEQ, numeroSequencia}});
    TQuery& corteItem = *DmdBD->qryCorteItemPedido;
    corteItem.fechar();
    corteItem.paramTexto(parametro::IDLINHA, identidadeLinha);
    executarVinculando(
        corteItem, {{parametro::QT_CORTE, quantidadeCortada}, {parametro::NUMPED, numeroPedido}});
}

void AtualizarCabecalhoPedido(double numeroPedido, double valorCorte, double matriculaOperador) {
    executarVinculando(*DmdBD->qryDeletarItensSemQuantidade, {{parametro::NUMPED, numeroPedido}});
    executarVinculando(*DmdBD->qryAtualizarCabecalhoPedido,
                       {{parametro::VLCORTE, valorCorte},
                        {parametro::NUMPED, numeroPedido},
                        {parametro::CODUSUARIO, matriculaOperador}});
    executarVinculando(
        *DmdBD->qryCancelarPedidoSemItens,
        {{parametro::NUMPED, numeroPedido}, {parametro::CODUSUARIO, matriculaOperador}});
}

void LiberarPedido(const QString& codigoFilial, double numeroPedido) {
    TQuery& reserva = *DmdBD->qryReservarEstoqueItem;
    reserva.fechar();
    reserva.paramTexto(parametro::CODFILIAL, codigoFilial);
    executarVinculando(reserva, {{parametro::NUMPED, numeroPedido}});
    executarVinculando(*DmdBD->qryLiberarPedido, {{parametro::NUMPED, numeroPedido}});
    executarVinculando(*DmdBD->qryLiberarItens, {{parametro::NUMPED, numeroPedido}});
    executarVinculando(*DmdBD->qryMarcarComoLiberado, {{parametro::NUMPED, numeroPedido}});
}
