#pragma once

#include "Aleatorio.h"
#include "BancoSqlite.h"

#include <cstdint>
#include <string>
#include <vector>

// A product of the catalogue with the figures that the orders copy.
struct Produto {
    std::int64_t codigo = 0;
    std::string descricao;
    double precoTabela = 0; // list price per sale unit, in reais
    double custo = 0;       // real cost per sale unit
    double pesoBruto = 0;   // kg per sale unit
    double volume = 0;      // m³ per sale unit
};

namespace Produtos {

// A catalogue of that many distinct products (up to the number of combinations of the word
// lists), written to PCPRODUT.
std::vector<Produto> gravar(BancoSqlite& banco, std::uint64_t semente, int quantidade);

// The most products the word lists can describe without repeating a description.
int maximo();

} // namespace Produtos
