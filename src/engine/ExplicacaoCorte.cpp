/*
 * Explains stock cuts and stores those explanations. TReservasExecucao records, per branch and
 * product, what each order of the current run reserved. explicar combines an item's stock figures
 * with those records into a TExplicacaoCorte, and FormatarExplicacaoCorte renders one as text.
 * AcrescentarExplicacoes flattens explanations into bound-array columns, with one row per earlier
 * reservation. explicar sees only the reservations added through acrescentar before it is called.
 */
#include "engine/ExplicacaoCorte.h"

#include "engine/ItemPedido.h"
#include "engine/Precisao.h"

#include <QStringList>
#include <array>

// Rounds with Precisao::quantidade and prints six decimals, then strips trailing zeros and a bare
// point and switches to a decimal comma: 2.500000 gives "2,5" and 3.000000 gives "3". Order
// numbers go through it too, so they print without decimals.
QString FormatarQuantidade(double quantidade) {
    QString texto = QString::number(Precisao::quantidade(quantidade), 'f', 6);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString FormatarExplicacaoCorte(const TExplicacaoCorte& explicacao) {
    QStringList anteriores;
    for (const TReservaAnterior& reserva : explicacao.anteriores)
        anteriores << QStringLiteral("pedido %1 reservou %2")
                          .arg(FormatarQuantidade(reserva.pedido),
                               FormatarQuantidade(reserva.quantidade));
    // With no earlier reservation in the run, the text says so instead of showing an empty list.
    const QString execucao = anteriores.isEmpty()
                                 ? QStringLiteral("nenhum pedido anterior reservou este produto")
                                 : anteriores.join(QStringLiteral(", "));
    // The same-order clause appears only when other lines of this order took some of the product.
    const QString mesmoPedido = explicacao.servidoNoPedido > 0
                                    ? QStringLiteral("; outras linhas deste pedido receberam %1")
                                          .arg(FormatarQuantidade(explicacao.servidoNoPedido))
                                    : QString();
    return QStringLiteral("Estoque %1, bloqueado %2, reservado antes desta execução %3; nesta "
                          "execução: %4%5; disponível para este pedido %6")
        .arg(FormatarQuantidade(explicacao.estoqueGerencial),
             FormatarQuantidade(explicacao.estoqueBloqueado),
             FormatarQuantidade(explicacao.reservadoAntes), execucao, mesmoPedido,
             FormatarQuantidade(explicacao.disponivel));
}

// Non-positive quantities are skipped. The branch is looked up at most once, and only when some
// quantity is positive, so a branch that reserved nothing gets no entry.
void TReservasExecucao::acrescentar(
    const QString& filial, double pedido,
    const std::vector<std::pair<double, double>>& reservaPorProduto) {
    TPorProduto* estoques = nullptr;
    for (const auto& [produto, quantidade] : reservaPorProduto) {
        if (quantidade <= 0)
            continue;
        if (!estoques)
            estoques = &daFilial(filial);
        std::vector<TReservaAnterior>& reservas = (*estoques)[produto];
        // When the list is full, capacity grows by about a quarter plus 4: at size 8 it becomes
        // 14.
        if (reservas.size() == reservas.capacity())
            reservas.reserve(reservas.size() + reservas.size() / 4 + 4);
        // Appended in call order, so a product's list keeps the order in which orders reserved it;
        // that position later becomes ORDEMANTERIOR.
        reservas.push_back({pedido, quantidade});
    }
}

// Linear search over branches in insertion order; an unknown branch is appended with an empty
// product map.
TReservasExecucao::TPorProduto& TReservasExecucao::daFilial(const QString& filial) {
    for (auto& [codigo, estoques] : porFilial_)
        if (codigo == filial)
            return estoques;
    return porFilial_.emplace_back(filial, TPorProduto()).second;
}

// The const lookup never adds anything and returns nullptr for a branch with no reservation.
const TReservasExecucao::TPorProduto* TReservasExecucao::daFilial(const QString& filial) const {
    for (const auto& [codigo, estoques] : porFilial_)
        if (codigo == filial)
            return &estoques;
    return nullptr;
}

TExplicacaoCorte TReservasExecucao::explicar(const QString& filial, const TItemPedido& item,
                                             double servidoNoPedido, double servida,
                                             double cortada) const {
    TExplicacaoCorte explicacao;
    explicacao.produto = item.produto;
    explicacao.sequencia = item.sequencia;
    explicacao.quantidadePedida = item.quantidade;
    explicacao.quantidadeServida = servida;
    explicacao.quantidadeCortada = cortada;
    explicacao.estoqueGerencial = item.estoqueGerencial;
    explicacao.estoqueReservado = item.estoqueReservado;
    explicacao.estoqueBloqueado = item.estoqueBloqueado;
    explicacao.estoquePendente = item.estoquePendente;
    explicacao.servidoNoPedido = servidoNoPedido;
    explicacao.disponivel = item.disponivel;
    // A branch or product with no reservation leaves anteriores empty and reservadoExecucao at 0.
    if (const TPorProduto* estoques = daFilial(filial)) {
        const auto reservas = estoques->constFind(item.produto);
        if (reservas != estoques->constEnd())
            explicacao.anteriores.assign(reservas->begin(), reservas->end());
    }
    for (const TReservaAnterior& reserva : explicacao.anteriores)
        explicacao.reservadoExecucao += reserva.quantidade;
    explicacao.reservadoExecucao = Precisao::quantidade(explicacao.reservadoExecucao);
    // What was reserved before the run is taken as the item's reserved stock minus this run's
    // reservations: reserved 10 with the run's 4 gives 6.
    explicacao.reservadoAntes =
        Precisao::quantidade(item.estoqueReservado - explicacao.reservadoExecucao);
    return explicacao;
}

namespace {

// Parameter names in column order. The first sixteen match the positions of TValoresComuns, and
// the last three hold the earlier order's ordinal, number and quantity.
const QString parametrosExplicacao[] = {
    QStringLiteral("IDEXECUCAO"),      QStringLiteral("NUMPED"),
    QStringLiteral("CODPROD"),         QStringLiteral("NUMSEQ"),
    QStringLiteral("CODFILIAL"),       QStringLiteral("QTPEDIDA"),
    QStringLiteral("QTSERVIDA"),       QStringLiteral("QTCORTADA"),
    QStringLiteral("QTESTGER"),        QStringLiteral("QTRESERV"),
    QStringLiteral("QTBLOQUEADA"),     QStringLiteral("QTPENDENTE"),
    QStringLiteral("QTRESERVANTES"),   QStringLiteral("QTRESERVEXECUCAO"),
    QStringLiteral("QTSERVIDAPEDIDO"), QStringLiteral("QTDISPONIVEL"),
    QStringLiteral("ORDEMANTERIOR"),   QStringLiteral("NUMPEDANTERIOR"),
    QStringLiteral("QTANTERIOR"),
};

// The values every row of an explanation repeats, then the earlier order's three.
using TValoresComuns = std::array<TValorLote, 16>;

void acrescentarLinha(TLinhasLote& linhas, const TValoresComuns& comuns, const TValorLote& ordem,
                      const TValorLote& pedido, const TValorLote& quantidade) {
    size_t coluna = 0;
    for (const TValorLote& valor : comuns)
        linhas.colunas[coluna++].push_back(valor);
    for (const TValorLote* valor : {&ordem, &pedido, &quantidade})
        linhas.colunas[coluna++].push_back(*valor);
    ++linhas.linhas;
}

} // namespace

void AcrescentarExplicacoes(TLinhasLote& linhas, const QString& idExecucao, const QString& filial,
                            double numeroPedido, const std::vector<TExplicacaoCorte>& explicacoes) {
    // Names and columns are set up on the first call only; later calls append rows to the same
    // columns, so explanations for many orders share one array.
    if (linhas.nomes.empty()) {
        linhas.nomes.assign(std::begin(parametrosExplicacao), std::end(parametrosExplicacao));
        linhas.colunas.resize(std::size(parametrosExplicacao));
    }
    // An explanation with no earlier reservation still gets one row, with number nulls in its last
    // three columns.
    const TValorLote nulo = TValorLote::numeroNulo();
    for (const TExplicacaoCorte& e : explicacoes) {
        // idExecucao and filial become text values, so an empty one binds as a null text.
        const TValoresComuns comuns = {
            idExecucao,
            numeroPedido,
            e.produto,
            e.sequencia,
            filial,
            Precisao::quantidade(e.quantidadePedida),
            Precisao::quantidade(e.quantidadeServida),
            Precisao::quantidade(e.quantidadeCortada),
            Precisao::quantidade(e.estoqueGerencial),
            Precisao::quantidade(e.estoqueReservado),
            Precisao::quantidade(e.estoqueBloqueado),
            Precisao::quantidade(e.estoquePendente),
            Precisao::quantidade(e.reservadoAntes),
            Precisao::quantidade(e.reservadoExecucao),
            Precisao::quantidade(e.servidoNoPedido),
            Precisao::quantidade(e.disponivel),
        };
        if (e.anteriores.empty())
            acrescentarLinha(linhas, comuns, nulo, nulo, nulo);
        // One row per earlier reservation, with ordinals counted from 1: two earlier orders give
        // rows 1 and 2, both repeating the same sixteen common values.
        for (size_t ordem = 0; ordem < e.anteriores.size(); ++ordem)
            acrescentarLinha(linhas, comuns, double(ordem + 1), e.anteriores[ordem].pedido,
                             Precisao::quantidade(e.anteriores[ordem].quantidade));
    }
}
