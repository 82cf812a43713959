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

#include <QHash>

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
};

TPedidoPesquisado lerPedido(const TQuery& pesquisa) {
    TPedidoPesquisado pedido;
    pedido.filial = pesquisa.campoTexto(QStringLiteral("CODFILIAL"));
    pedido.numero = pesquisa.campoDouble(QStringLiteral("NUMPED"));
    pedido.carregamento = pesquisa.campoDouble(QStringLiteral("NUMCAR"));
    pedido.cliente = pesquisa.campoDouble(QStringLiteral("CODCLI"));
    pedido.rca = pesquisa.campoDouble(QStringLiteral("CODUSUR"));
    pedido.emitente = pesquisa.campoDouble(QStringLiteral("CODEMITENTE"));
    return pedido;
}

struct TContextoExecucao {
    double matricula = 0;
    double codigoRotina = 0;
};

// What stock covers: all of it, what is available, or nothing.
double quantidadeServida(double quantidade, double disponivel) {
    if (disponivel >= quantidade)
        return quantidade;
    return disponivel > 0 ? disponivel : 0;
}

// Goes through the items in ascending quantity, cutting what stock cannot cover. Rows of one
// product share its availability: a later row sees what the earlier ones were served.
void liberarComCorte(const TPedidoPesquisado& pedido, const TContextoExecucao& contexto) {
    double valorCorte = 0;
    bool houveCorte = false;
    QHash<double, double> servidoPorProduto;
    for (TItemPedido item : LerItensPedido(pedido.numero, true)) {
        double& jaServido = servidoPorProduto[item.produto];
        item.disponivel -= jaServido;
        const double servida = quantidadeServida(item.quantidade, item.disponivel);
        const double cortada = item.quantidade - servida;
        if (cortada > 0) {
            RegistrarLogExecucao(prefixoPedido(pedido.numero) +
                                 QStringLiteral("Cortando produto ") + numero(item.produto));
            CortarItemPedido(pedido.filial, item.produto, item.quantidade, servida, cortada, 0,
                             pedido.carregamento, contexto.matricula, pedido.numero,
                             item.precoVenda, pedido.cliente, pedido.rca, contexto.codigoRotina,
                             pedido.emitente, item.sequencia);
            houveCorte = true;
        }
        valorCorte += cortada * item.precoVenda;
        jaServido += servida;
        GravarLogItem(pedido.numero, item, servida);
    }
    // Also when the cut items were priced 0: the zero items must go and the totals follow.
    if (houveCorte) {
        RegistrarLogExecucao(prefixoPedido(pedido.numero) +
                             QStringLiteral("Atualizando cabeçalho."));
        AtualizarCabecalhoPedido(pedido.numero, valorCorte, contexto.matricula);
    }
    RegistrarLogExecucao(prefixoPedido(pedido.numero) + QStringLiteral("Liberando pedido."));
    LiberarPedido(pedido.filial, pedido.numero);
    AtualizarLogPedido(true, pedido.numero);
}

void liberarSemCorte(const TPedidoPesquisado& pedido) {
    RegistrarLogExecucao(prefixoPedido(pedido.numero) +
                         QStringLiteral("Não necessita de corte. Liberando pedido."));
    LiberarPedido(pedido.filial, pedido.numero);
    AtualizarLogPedido(false, pedido.numero);
}

void liberarPedidoPesquisado(const TPedidoPesquisado& pedido, const TContextoExecucao& contexto) {
    // Listed twice, or released by someone else since the search: touching it again would
    // reserve its stock twice.
    if (!PedidoAindaPendente(pedido.numero)) {
        RegistrarLogExecucao(prefixoPedido(pedido.numero) +
                             QStringLiteral("Pedido ignorado: já foi liberado ou não está mais "
                                            "bloqueado."));
        return;
    }
    RegistrarLogPedido(pedido.numero, contexto.matricula);
    if (PedidoPrecisaCorte(pedido.numero))
        liberarComCorte(pedido, contexto);
    else
        liberarSemCorte(pedido);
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

void informarFalha(const QString& mensagem, bool automatico) {
    if (automatico)
        RegistrarLogExecucao(QStringLiteral("ERRO: ") + mensagem);
    else if (TelaExecucao)
        TelaExecucao->mostrarErro(QStringLiteral("Erro ao liberar pedidos\r\r") + mensagem,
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

} // namespace

bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina) {
    TResumoLiberacao resumo;
    return LiberarPedidos(operador, automatico, codigoRotina, resumo);
}

TResumoLiberacao SimularLiberacao(const TUsuario&, double) {
    throw ErroBD(QStringLiteral("Simulação ainda não disponível"));
}

bool LiberarPedidos(const TUsuario& operador, bool automatico, double codigoRotina,
                    TResumoLiberacao& resumo) {
    resumo = {};
    if (!DmdBD)
        return false;
    TQuery& pesquisa = *DmdBD->qryPesquisaPedidos;
    if (!pesquisa.aberta() || pesquisa.quantidadeLinhas() == 0)
        return false;
    const TContextoExecucao contexto{operador.Matricula(), codigoRotina};
    try {
        BDWinthor->iniciarTransacao();
        pesquisa.ordenarPor(QStringLiteral("SEM_ESTOQUE"));
        pesquisa.primeiro();
        const int quantidade = pesquisa.quantidadeLinhas();
        informarProgresso(quantidade);
        // The rows are walked by position: a grid bound to the result may move its cursor while
        // the window processes events.
        for (int linha = 0; linha < quantidade; ++linha) {
            pesquisa.irParaLinha(linha);
            liberarPedidoPesquisado(lerPedido(pesquisa), contexto);
            avancarProgresso();
        }
        pesquisa.irParaLinha(quantidade);
        BDWinthor->confirmar();
        resumo.confirmado = true;
        return true;
    } catch (const ErroBD& erro) {
        BDWinthor->desfazer();
        informarFalha(erro.mensagem(), automatico);
    } catch (const std::exception& erro) {
        BDWinthor->desfazer();
        informarFalha(QString::fromLocal8Bit(erro.what()), automatico);
    }
    return false;
}

void CortarItemPedido(const QString& codigoFilial, double codigoProduto, double quantidadeOriginal,
                      double quantidadeSeparada, double quantidadeCortada, double quantidadeFalta,
                      double numeroCarregamento, double matriculaFuncionario, double numeroPedido,
                      double precoVenda, double codigoCliente, double codigoRca,
                      double codigoRotina, double codigoEmitente, double numeroSequencia) {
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
    executarVinculando(*DmdBD->qryCorteItemPedido, {{parametro::QT_CORTE, quantidadeCortada},
                                                    {parametro::NUMPED, numeroPedido},
                                                    {parametro::CODPROD, codigoProduto},
                                                    {parametro::NUMSEQ, numeroSequencia}});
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
    for (const TItemPedido& item : LerItensPedido(numeroPedido, false)) {
        reserva.fechar();
        reserva.paramTexto(parametro::CODFILIAL, codigoFilial);
        executarVinculando(reserva,
                           {{parametro::QT, item.quantidade}, {parametro::CODPROD, item.produto}});
    }
    executarVinculando(*DmdBD->qryLiberarPedido, {{parametro::NUMPED, numeroPedido}});
    executarVinculando(*DmdBD->qryLiberarItens, {{parametro::NUMPED, numeroPedido}});
    executarVinculando(*DmdBD->qryMarcarComoLiberado, {{parametro::NUMPED, numeroPedido}});
}
