#pragma once

// Dates and numbers follow the user's regional settings; where the system has none at all
// (the C locale), the program's users are in Brazil, so Brazilian settings apply.
void AplicarConfiguracaoRegional();
