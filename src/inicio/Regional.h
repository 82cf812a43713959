#pragma once

#include <QString>

// Dates and numbers follow the user's regional settings; where the system has none at all
// (the C locale), the program's users are in Brazil, so Brazilian settings apply.
void AplicarConfiguracaoRegional();

// A whole number (a code, a registration number) in plain digits whatever the regional
// settings: "1234", never "1.234".
QString NumeroInteiro(double numero);

// A count as the grids' footers write it, with the Brazilian thousands separator whatever the
// regional settings: "40.001".
QString NumeroContagem(qint64 numero);
