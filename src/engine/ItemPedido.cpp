// The item read of an order and what the release decides and logs from its rows.

#include "engine/ItemPedido.h"

#include "db/Query.h"
#include "engine/ComandosMotor.h"
#include "engine/Precisao.h"
#include "engine/uDmdBD.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

// Positions of the item read's columns in a row handed over as it comes (TQuery::Linha), resolved
// once per read.
struct TColunasItem {
    template <typename Linhas>
    explicit TColunasItem(const Linhas& itens)
        : produto(itens.coluna(QStringLiteral("CODPROD"))),
          quantidade(itens.coluna(QStringLiteral("QT"))),
          precoVenda(itens.coluna(QStringLiteral("PVENDA"))),
          precoTabela(itens.coluna(QStringLiteral("PTABELA"))),
          custoReposicao(itens.coluna(QStringLiteral("VLCUSTOREP"))),
          custoContabil(itens.coluna(QStringLiteral("VLCUSTOCONT"))),
          custoReal(itens.coluna(QStringLiteral("VLCUSTOREAL"))),
          custoFinanceiro(itens.coluna(QStringLiteral("VLCUSTOFIN"))),
          estoqueGerencial(itens.coluna(QStringLiteral("QTESTGER"))),
          estoqueReservado(itens.coluna(QStringLiteral("QTRESERV"))),
          estoqueBloqueado(itens.coluna(QStringLiteral("QTBLOQUEADA"))),
          estoquePendente(itens.coluna(QStringLiteral("QTPENDENTE"))),
          estoqueAvariado(itens.coluna(QStringLiteral("QTINDENIZ"))),
          disponivel(itens.coluna(QStringLiteral("ESTDISP"))),
          sequencia(itens.coluna(QStringLiteral("NUMSEQ"))),
          identidade(itens.coluna(QStringLiteral("IDLINHA"))) {}

    template <typename Linha> TItemPedido ler(const Linha& linha) const {
        TItemPedido item;
        item.produto = linha.numero(produto);
        item.quantidadeLida = linha.numero(quantidade);
        item.quantidade = Precisao::quantidade(item.quantidadeLida);
        item.precoVenda = linha.numero(precoVenda);
        item.precoTabela = linha.numero(precoTabela);
        item.custoReposicao = linha.numero(custoReposicao);
        item.custoContabil = linha.numero(custoContabil);
        item.custoReal = linha.numero(custoReal);
        item.custoFinanceiro = linha.numero(custoFinanceiro);
        item.estoqueGerencial = linha.numero(estoqueGerencial);
        item.estoqueReservado = linha.numero(estoqueReservado);
        item.estoqueBloqueado = linha.numero(estoqueBloqueado);
        item.estoquePendente = linha.numero(estoquePendente);
        item.estoqueAvariado = linha.numero(estoqueAvariado);
        item.disponivel = Precisao::quantidade(linha.numero(disponivel));
        item.estoqueDefinido = !linha.nulo(disponivel);
        item.sequencia = linha.numero(sequencia);
        item.identidade = TQuery::comoTexto(linha.valor(identidade));
        return item;
    }

    int produto, quantidade, precoVenda, precoTabela, custoReposicao, custoContabil, custoReal,
        custoFinanceiro, estoqueGerencial, estoqueReservado, estoqueBloqueado, estoquePendente,
        estoqueAvariado, disponivel, sequencia, identidade;
};

} // namespace

// Read row by row, with no result set in between: the release reads one order's items per order.
// In ascending quantity as an open result is ordered (a null quantity first, ties as read).
std::vector<TItemPedido> LerItensSolicitados(TDmdBD& dmd) {
    struct TLido {
        TItemPedido item;
        bool quantidadeNula;
    };
    std::vector<TLido> lidos;
    std::optional<TColunasItem> colunas;
    ComandosDoMotor(dmd).qryItensPedido->percorrer([&](const TQuery::Linha& linha) {
        if (!colunas)
            colunas.emplace(linha);
        lidos.push_back({colunas->ler(linha), linha.nulo(colunas->quantidade)});
    });
    std::stable_sort(lidos.begin(), lidos.end(), [](const TLido& a, const TLido& b) {
        if (a.quantidadeNula || b.quantidadeNula)
            return a.quantidadeNula && !b.quantidadeNula;
        return a.item.quantidadeLida < b.item.quantidadeLida;
    });
    std::vector<TItemPedido> itens;
    itens.reserve(lidos.size());
    for (TLido& lido : lidos)
        itens.push_back(std::move(lido.item));
    return itens;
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
    for (TColunaLote& coluna : log.colunas)
        coluna.reserve(coluna.size() + itens.size());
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
            log.colunas[i].emplace_back(Precisao::valor(valores[i]));
        ++log.linhas;
    }
}
