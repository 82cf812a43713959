/*
 * Makes a product catalogue in which each product is a distinct mix of base item, brand and pack.
 * All 5000 combinations (50 items × 20 brands × 5 packs) are shuffled with the seed, and the first
 * ones are taken in that order. Price, cost, weight and volume come from the base item, scaled by
 * the pack and a brand factor. Only code, description, weight and volume go into PCPRODUT. Price
 * and cost live only in the returned vector, which the caller needs to price orders.
 */
#include "Produtos.h"

#include "Nomes.h"

#include <cmath>

namespace Produtos {

namespace {

struct ItemBase {
    const char* descricao;
    // Price and weight per single unit; gravar multiplies them by the pack's unit count.
    double preco; // per unit, reais
    double peso;  // per unit, kg
};

const ItemBase itensBase[] = {
    {"ARROZ BRANCO T1 5KG", 24.90, 5.05},
    {"ARROZ PARBOILIZADO 1KG", 5.99, 1.01},
    {"FEIJÃO CARIOCA 1KG", 8.49, 1.02},
    {"FEIJÃO PRETO 1KG", 8.99, 1.02},
    {"AÇÚCAR CRISTAL 2KG", 9.90, 2.02},
    {"CAFÉ TORRADO MOÍDO 500G", 17.90, 0.52},
    {"ÓLEO DE SOJA 900ML", 7.49, 0.85},
    {"MACARRÃO ESPAGUETE 500G", 4.29, 0.51},
    {"FARINHA DE TRIGO 1KG", 5.49, 1.01},
    {"FLOCÃO DE MILHO 500G", 2.79, 0.51},
    {"LEITE UHT INTEGRAL 1L", 4.99, 1.04},
    {"LEITE EM PÓ INTEGRAL 400G", 19.90, 0.43},
    {"SAL REFINADO 1KG", 2.49, 1.01},
    {"MOLHO DE TOMATE 340G", 2.99, 0.35},
    {"SARDINHA EM ÓLEO 125G", 5.99, 0.14},
    {"MILHO VERDE LATA 200G", 3.79, 0.29},
    {"BISCOITO CREAM CRACKER 400G", 5.49, 0.41},
    {"BISCOITO RECHEADO 140G", 2.79, 0.15},
    {"ACHOCOLATADO EM PÓ 400G", 8.99, 0.42},
    {"MARGARINA 500G", 7.99, 0.52},
    {"REFRIGERANTE COLA 2L", 8.49, 2.10},
    {"REFRIGERANTE GUARANÁ 2L", 7.99, 2.10},
    {"SUCO DE UVA INTEGRAL 1L", 11.90, 1.15},
    {"ÁGUA MINERAL 1,5L", 2.49, 1.53},
    {"CERVEJA PILSEN LATA 350ML", 3.79, 0.37},
    {"DETERGENTE LÍQUIDO 500ML", 2.49, 0.52},
    {"SABÃO EM PÓ 1KG", 13.90, 1.02},
    {"ÁGUA SANITÁRIA 2L", 5.99, 2.05},
    {"AMACIANTE 2L", 12.90, 2.05},
    {"DESINFETANTE 2L", 9.90, 2.05},
    {"ESPONJA DUPLA FACE", 1.99, 0.01},
    {"PAPEL HIGIÊNICO 12 ROLOS", 21.90, 1.10},
    {"SABONETE 85G", 2.29, 0.09},
    {"CREME DENTAL 90G", 4.49, 0.11},
    {"XAMPU 350ML", 14.90, 0.38},
    {"FRALDA INFANTIL G 30UN", 59.90, 1.20},
    {"VINAGRE DE ÁLCOOL 750ML", 2.99, 0.80},
    {"AZEITE EXTRA VIRGEM 500ML", 34.90, 0.92},
    {"ATUM EM PEDAÇOS 170G", 9.90, 0.19},
    {"FERMENTO EM PÓ 100G", 4.59, 0.11},
    {"AVEIA EM FLOCOS 200G", 5.49, 0.21},
    {"CATCHUP 400G", 7.90, 0.43},
    {"MAIONESE 500G", 9.49, 0.53},
    {"TEMPERO COMPLETO 300G", 4.99, 0.31},
    {"BATATA PALHA 120G", 6.49, 0.13},
    {"PIPOCA MICRO-ONDAS 100G", 3.29, 0.11},
    {"CARVÃO VEGETAL 3KG", 18.90, 3.00},
    {"RAÇÃO PARA CÃES 1KG", 12.90, 1.02},
    {"GOIABADA 300G", 5.99, 0.31},
    {"CUSCUZ DE MILHO 500G", 3.49, 0.51},
};

const char* const marcas[] = {
    "VALE VERDE", "BOA SAFRA", "SERRA AZUL", "SOL NASCENTE", "TERRA NOSSA",
    "CAMPO BELO", "AURORA",    "PRIMAVERA",  "CANAÃ",        "IPÊ",
    "RIO DOCE",   "NOVA ERA",  "BELA VISTA", "MINEIRINHA",   "ESTRELA",
    "SÃO JORGE",  "CARIRI",    "JANGADA",    "MANDACARU",    "PRATA",
};

struct Embalagem {
    const char* sufixo;
    int unidades;
};

const Embalagem embalagens[] = {
    {"", 1}, {" C/6", 6}, {" C/12", 12}, {" FD C/10", 10}, {" CX C/24", 24}};

constexpr int quantidadeBases = int(std::size(itensBase));
constexpr int quantidadeMarcas = int(std::size(marcas));
constexpr int quantidadeEmbalagens = int(std::size(embalagens));

// Rounds half away from zero at that many decimals by scaling. For example 48.906 with 2 gives
// round(4890.6) = 4891, which is 48.91.
double arredondar(double valor, double casas) {
    const double escala = std::pow(10.0, casas);
    return std::round(valor * escala) / escala;
}

} // namespace

int maximo() {
    return quantidadeBases * quantidadeMarcas * quantidadeEmbalagens;
}

// The full shuffle draws the same numbers whatever the quantity, and each product's draws follow
// in order. So for one seed, product i is the same in a catalogue of any size larger than i.
std::vector<Produto> gravar(BancoSqlite& banco, std::uint64_t semente, int quantidade) {
    Aleatorio aleatorio(semente, 21);

    // Every combination once, in an order of the seed's choosing.
    std::vector<int> combinacoes(static_cast<std::size_t>(maximo()));
    for (int i = 0; i < maximo(); ++i)
        combinacoes[std::size_t(i)] = i;
    // Fisher–Yates from the end: each position swaps with one at or before it, so every
    // combination stays in the vector exactly once.
    for (int i = maximo() - 1; i > 0; --i)
        std::swap(combinacoes[std::size_t(i)], combinacoes[std::size_t(aleatorio.inteiro(0, i))]);

    Insercao insercao(banco, "PCPRODUT", {"CODPROD", "DESCRICAO", "PESOBRUTO", "VOLUME"});
    std::vector<Produto> produtos;
    produtos.reserve(std::size_t(quantidade));
    // Stops at maximo() even when more products are asked for, so at most 5000 are returned.
    for (int i = 0; i < quantidade && i < maximo(); ++i) {
        const int combinacao = combinacoes[std::size_t(i)];
        // Reads the index as base + 50 × (brand + 20 × pack). For example 1234 gives base 34
        // (XAMPU 350ML), brand 24 % 20 = 4 (TERRA NOSSA) and pack 1234 / 1000 = 1 (" C/6").
        const ItemBase& base = itensBase[combinacao % quantidadeBases];
        const char* marca = marcas[(combinacao / quantidadeBases) % quantidadeMarcas];
        const Embalagem& embalagem = embalagens[combinacao / (quantidadeBases * quantidadeMarcas)];

        Produto produto;
        // Codes are consecutive from 1000 in catalogue order.
        produto.codigo = 1000 + i;
        produto.descricao =
            Nomes::recortar(std::string(base.descricao) + " " + marca + embalagem.sufixo, 40);
        // Brands differ in price; packs are a little cheaper per unit.
        const double precoUnidade = base.preco * aleatorio.real(0.85, 1.20);
        const double descontoEmbalagem = embalagem.unidades > 1 ? 0.95 : 1.0;
        // For example a 4.29 item with brand factor 1.0 in a C/12 pack gives 4.29 × 12 × 0.95 =
        // 48.906, rounded to 48.91. Single units get no discount.
        produto.precoTabela = arredondar(precoUnidade * embalagem.unidades * descontoEmbalagem, 2);
        // Cost is drawn after the price and as a share of it, so it always stays below the list
        // price.
        produto.custo = arredondar(produto.precoTabela * aleatorio.real(0.55, 0.75), 2);
        // Weight and volume use only the base item and the pack. Two brands of the same item and
        // pack therefore have the same figures.
        produto.pesoBruto = arredondar(base.peso * embalagem.unidades * 1.02, 3);
        produto.volume = arredondar(base.peso * embalagem.unidades * 0.0013, 6);
        insercao.inserir({produto.codigo, produto.descricao, produto.pesoBruto, produto.volume});
        produtos.push_back(std::move(produto));
    }
    return produtos;
}

} // namespace Produtos
