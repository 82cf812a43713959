#pragma once

#include "Aleatorio.h"
#include "BancoSqlite.h"

#include <string>
#include <vector>

// The registers around the orders: branches, employees with their access rights and the
// lookup registers that the search dialogs list.
namespace Cadastros {

// Branch codes of the demo company; the orders and the stock are spread over them.
const std::vector<std::string>& filiais();

// Registration number and login of the operator of the demo, and of the employee meant to
// be chosen on the automatic screen.
inline constexpr int matriculaDemo = 1;
inline constexpr const char* loginDemo = "DEMO";
inline constexpr int matriculaAutomatico = 2;

// Writes the employees (operators, drivers, buyers) with access to the routine.
void gravarFuncionarios(BancoSqlite& banco, std::uint64_t semente, int rotina);

// Writes a few rows in every lookup register.
void gravarRegistrosConsulta(BancoSqlite& banco, std::uint64_t semente);

// A CNPJ or CPF with valid check digits, punctuated as people type them.
std::string cnpj(Aleatorio& aleatorio);
std::string cpf(Aleatorio& aleatorio);

} // namespace Cadastros
