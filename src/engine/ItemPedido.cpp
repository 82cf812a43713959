// The item read of an order and what the release decides and logs from its rows.

#include "engine/ItemPedido.h"

#include "db/Query.h"
#include "engine/Precisao.h"
#include "engine/uDmdBD.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Positions of the item read's columns in its result, resolved once per opening.
struct TColunasItem {
    explicit TColunasItem(const TQuery& itens)
        : produto(itens.indiceColuna(QStringLiteral("CODPROD"))),
          quantidade(itens.indiceColuna(QStringLiteral("QT"))),
          precoVenda(itens.indiceColuna(QStringLiteral("PVENDA"))),
          precoTabela(itens.indiceColuna(QStringLiteral("PTABELA"))),
          custoReposicao(itens.indiceColuna(QStringLiteral("VLCUSTOREP"))),
          custoContabil(itens.indiceColuna(QStringLiteral("VLCUSTOCONT"))),
          custoReal(itens.indiceColuna(QStringLiteral("VLCUSTOREAL"))),
          custoFinanceiro(itens.indiceColuna(QStringLiteral("VLCUSTOFIN"))),
          estoqueGerencial(itens.indiceColuna(QStringLiteral("QTESTGER"))),
          estoqueReservado(itens.indiceColuna(QStringLiteral("QTRESERV"))),
          estoqueBloqueado(itens.indiceColuna(QStringLiteral("QTBLOQUEADA"))),
          estoquePendente(itens.indiceColuna(QStringLiteral("QTPENDENTE"))),
          estoqueAvariado(itens.indiceColuna(QStringLiteral("QTINDENIZ"))),
          disponivel(itens.indiceColuna(QStringLiteral("ESTDISP"))),
          sequencia(itens.indiceColuna(QStringLiteral("NUMSEQ"))),
          identidade(itens.indiceColuna(QStringLiteral("IDLINHA"))) {}

    TItemPedido ler(const TQuery& itens, int linha) const {
        const auto valor = [&](int coluna) {
            return TQuery::comoDouble(itens.valor(linha, coluna));
        };
        TItemPedido item;
        item.produto = valor(produto);
        item.quantidadeLida = valor(quantidade);
        item.quantidade = Precisao::quantidade(item.quantidadeLida);
        item.precoVenda = valor(precoVenda);
        item.precoTabela = valor(precoTabela);
        item.custoReposicao = valor(custoReposicao);
        item.custoContabil = valor(custoContabil);
        item.custoReal = valor(custoReal);
        item.custoFinanceiro = valor(custoFinanceiro);
        item.estoqueGerencial = valor(estoqueGerencial);
        item.estoqueReservado = valor(estoqueReservado);
        item.estoqueBloqueado = valor(estoqueBloqueado);
        item.estoquePendente = valor(estoquePendente);
        item.estoqueAvariado = valor(estoqueAvariado);
        item.disponivel = Precisao::quantidade(valor(disponivel));
        item.estoqueDefinido = !itens.valor(linha, disponivel).isNull();
        item.sequencia = valor(sequencia);
        item.identidade = TQuery::comoTexto(itens.valor(linha, identidade));
        return item;
    }

    int produto, quantidade, precoVenda, precoTabela, custoReposicao, custoContabil, custoReal,
        custoFinanceiro, estoqueGerencial, estoqueReservado, estoqueBloqueado, estoquePendente,
        estoqueAvariado, disponivel, sequencia, identidade;
};

} // namespace

namespace {

std::vector<TItemPedido> lerItens(TQuery& itens, bool porQuantidade) {
    if (porQuantidade)
        itens.ordenarPor(QStringLiteral("QT"));
    const TColunasItem colunas(itens);
    std::vector<TItemPedido> resultado;
    resultado.reserve(size_t(itens.quantidadeLinhas()));
    for (int linha = 0; linha < itens.quantidadeLinhas(); ++linha)
        resultado.push_back(colunas.ler(itens, linha));
    itens.irParaLinha(itens.quantidadeLinhas());
    return resultado;
}

} // namespace

std::vector<TItemPedido> LerItensPedido(double numeroPedido, bool porQuantidade) {
    AbrirItensPedido(numeroPedido);
    return lerItens(*DmdBD->qryItensPedido, porQuantidade);
}

std::vector<TItemPedido> LerItensSolicitados() {
    TQuery& itens = *DmdBD->qryItensPedido;
    itens.abrir();
    return lerItens(itens, true);
}

bool ItensPrecisamCorte(const std::vector<TItemPedido>& itens) {
    QHash<double, double> pedidoPorProduto;
    for (const TItemPedido& item : itens)
        pedidoPorProduto[item.produto] += item.quantidade;
    return std::any_of(itens.begin(), itens.end(), [&](const TItemPedido& item) {
        return item.estoqueDefinido &&
               Precisao::quantidade(pedidoPorProduto[item.produto]) > item.disponivel;
    });
}

std::vector<std::pair<double, double>> SomarPorProduto(const std::vector<TItemPedido>& itens,
                                                       const std::vector<double>& quantidades) {
    std::vector<std::pair<double, double>> somas;
    for (size_t i = 0; i < itens.size(); ++i) {
        if (std::isnan(quantidades[i]))
            continue;
        const auto soma = std::find_if(somas.begin(), somas.end(), [&](const auto& par) {
            return par.first == itens[i].produto;
        });
        if (soma == somas.end())
            somas.emplace_back(itens[i].produto, quantidades[i]);
        else
            soma->second += quantidades[i];
    }
    return somas;
}

void AplicarReserva(std::vector<TItemPedido>& itens,
                    const std::vector<std::pair<double, double>>& reservaPorProduto) {
    for (const auto& [produto, reserva] : reservaPorProduto) {
        double reservado = 0;
        bool primeiro = true;
        for (TItemPedido& item : itens) {
            if (item.produto != produto)
                continue;
            // Every row of the product read the same stock row.
            if (primeiro)
                reservado = Precisao::quantidade(item.estoqueReservado + reserva);
            primeiro = false;
            item.estoqueReservado = reservado;
            item.disponivel = item.estoqueDefinido
                                  ? Precisao::quantidade(item.estoqueGerencial - reservado -
                                                         item.estoqueBloqueado)
                                  : 0;
        }
    }
}

void AcrescentarLogItens(TLinhasLote& log, double numeroPedido,
                         const std::vector<TItemPedido>& itens,
                         const std::vector<double>& quantidadesDepois) {
    static const QString parametros[] = {
        QStringLiteral("NUMPED"),         QStringLiteral("CODPROD"),
        QStringLiteral("QTPEDANTES"),     QStringLiteral("QTPEDDEPOIS"),
        QStringLiteral("PVENDAPED"),      QStringLiteral("PTABELAPED"),
        QStringLiteral("VLCUSTOREPPED"),  QStringLiteral("VLCUSTOCONTPED"),
        QStringLiteral("VLCUSTOREALPED"), QStringLiteral("VLCUSTOFINPED"),
        QStringLiteral("QTESTGER"),       QStringLiteral("QTRESERV"),
        QStringLiteral("QTBLOQUEADA"),    QStringLiteral("QTPENDENTE"),
        QStringLiteral("QTINDENIZ"),      QStringLiteral("QTDISPONIVEL"),
    };
    if (log.nomes.empty()) {
        log.nomes.assign(std::begin(parametros), std::end(parametros));
        log.colunas.resize(std::size(parametros));
    }
    for (size_t linha = 0; linha < itens.size(); ++linha) {
        const TItemPedido& item = itens[linha];
        const double valores[] = {
            numeroPedido,          item.produto,
            item.quantidade,       quantidadesDepois[linha],
            item.precoVenda,       item.precoTabela,
            item.custoReposicao,   item.custoContabil,
            item.custoReal,        item.custoFinanceiro,
            item.estoqueGerencial, item.estoqueReservado,
            item.estoqueBloqueado, item.estoquePendente,
            item.estoqueAvariado,  item.disponivel,
        };
        static_assert(std::size(parametros) == std::size(valores));
        // Every column of the item log holds 3 decimals.
        for (size_t i = 0; i < std::size(valores); ++i)
            log.colunas[i].append(Precisao::valor(valores[i]));
        ++log.linhas;
    }
}
