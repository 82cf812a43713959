#pragma once

#include "Aleatorio.h"

#include <string>

// Brazilian names made up from short word lists, in capitals as the ERP's registers keep them.
namespace Nomes {

std::string pessoa(Aleatorio& aleatorio);
std::string cliente(Aleatorio& aleatorio);
// A login made of the first name and the initial of a surname, as "JOSE.S".
std::string login(const std::string& nome);

// The text cut to at most that many characters (not bytes).
std::string recortar(const std::string& texto, std::size_t caracteres);

} // namespace Nomes
