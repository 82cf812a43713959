// The item read of an order and what the release decides and logs from its rows.

#include "engine/ItemPedido.h"

#include "db/Query.h"
#include "engine/ComandosMotor.h"
#include "engine/Precisao.h"
#include "engine/uDmdBD.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The item read's columns, in the order of their names below.
enum ColunaItem {
    Produto,
    Quantidade,
    PrecoVenda,
    PrecoTabela,
    CustoReposicao,
    CustoContabil,
    CustoReal,
    CustoFinanceiro,
    EstoqueGerencial,
    EstoqueReservado,
    EstoqueBloqueado,
    EstoquePendente,
    EstoqueAvariado,
    Disponivel,
    Sequencia,
    Identidade,
};
const char* const nomesColunasItem[] = {"CODPROD",    "QT",          "PVENDA",      "PTABELA",
                                        "VLCUSTOREP", "VLCUSTOCONT", "VLCUSTOREAL", "VLCUSTOFIN",
                                        "QTESTGER",   "QTRESERV",    "QTBLOQUEADA", "QTPENDENTE",
                                        "QTINDENIZ",  "ESTDISP",     "NUMSEQ",      "IDLINHA"};

// Their positions in a row handed over as it comes (TQuery::Linha), found by name at the first
// row the statement reads and kept in `posicoes`.
const std::vector<int>& ColunasItem(const TQuery::Linha& linha, std::vector<int>& posicoes) {
    if (posicoes.empty()) {
        std::vector<int> encontradas;
        for (const char* nome : nomesColunasItem)
            encontradas.push_back(linha.coluna(QString::fromLatin1(nome)));
        posicoes = std::move(encontradas);
    }
    return posicoes;
}

TItemPedido LerItem(const TQuery::Linha& linha, const std::vector<int>& coluna) {
    TItemPedido item;
    item.produto = linha.numero(coluna[Produto]);
    item.quantidadeLida = linha.numero(coluna[Quantidade]);
    item.quantidade = Precisao::quantidade(item.quantidadeLida);
    item.precoVenda = linha.numero(coluna[PrecoVenda]);
    item.precoTabela = linha.numero(coluna[PrecoTabela]);
    item.custoReposicao = linha.numero(coluna[CustoReposicao]);
    item.custoContabil = linha.numero(coluna[CustoContabil]);
    item.custoReal = linha.numero(coluna[CustoReal]);
    item.custoFinanceiro = linha.numero(coluna[CustoFinanceiro]);
    item.estoqueGerencial = linha.numero(coluna[EstoqueGerencial]);
    item.estoqueReservado = linha.numero(coluna[EstoqueReservado]);
    item.estoqueBloqueado = linha.numero(coluna[EstoqueBloqueado]);
    item.estoquePendente = linha.numero(coluna[EstoquePendente]);
    item.estoqueAvariado = linha.numero(coluna[EstoqueAvariado]);
    item.disponivel = Precisao::quantidade(linha.numero(coluna[Disponivel]));
    item.estoqueDefinido = !linha.nulo(coluna[Disponivel]);
    item.sequencia = linha.numero(coluna[Sequencia]);
    item.identidade = linha.texto(coluna[Identidade]);
    return item;
}

// A stable sort that allocates nothing for the few rows of an order (std::stable_sort takes a
// buffer from the heap on every call); a long order goes to the library's.
template <typename Elemento, typename Menor>
void ordenarEstavel(std::vector<Elemento>& elementos, Menor menor) {
    constexpr size_t poucos = 32;
    if (elementos.size() > poucos)
        return std::stable_sort(elementos.begin(), elementos.end(), menor);
    for (size_t i = 1; i < elementos.size(); ++i) {
        if (!menor(elementos[i], elementos[i - 1]))
            continue;
        Elemento atual = std::move(elementos[i]);
        size_t j = i;
        for (; j > 0 && menor(atual, elementos[j - 1]); --j)
            elementos[j] = std::move(elementos[j - 1]);
        elementos[j] = std::move(atual);
    }
}

} // namespace

// Read row by row, with no result set in between: the release reads one order's items per order.
// In ascending quantity as an open result is ordered (a null quantity first, ties as read).
std::vector<TItemPedido> LerItensSolicitados(TDmdBD& dmd) {
    struct TLido {
        TItemPedido item;
        bool quantidadeNula;
    };
    std::vector<TLido> lidos;
    // An order has a few dozen items at most, as a rule: no growing in steps for those.
    lidos.reserve(32);
    TComandosMotor& comandos = ComandosDoMotor(dmd);
    comandos.qryItensPedido->percorrer([&](const TQuery::Linha& linha) {
        const std::vector<int>& colunas = ColunasItem(linha, comandos.colunasItensPedido);
        lidos.push_back({LerItem(linha, colunas), linha.nulo(colunas[Quantidade])});
    });
    ordenarEstavel(lidos, [](const TLido& a, const TLido& b) {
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
    // A product's rows are a handful: a search along a short list costs less than a hash.
    std::vector<std::pair<double, double>> pedidoPorProduto;
    pedidoPorProduto.reserve(itens.size());
    const auto somaDe = [&](double produto) -> double& {
        for (auto& [codigo, soma] : pedidoPorProduto)
            if (codigo == produto)
                return soma;
        return pedidoPorProduto.emplace_back(produto, 0.0).second;
    };
    for (const TItemPedido& item : itens)
        somaDe(item.produto) += item.quantidade;
    return std::any_of(itens.begin(), itens.end(), [&](const TItemPedido& item) {
        return item.estoqueDefinido && Precisao::quantidade(somaDe(item.produto)) > item.disponivel;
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
