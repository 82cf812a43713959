#pragma once

#include <cmath>

// The ERP keeps quantities with 6 decimals and header values with 3, and a decimal database
// rounds every value it stores to its column. A double computed from them carries binary
// residues (0.3 - 0.1 is 0.19999999999999998): rounded to the column first, such a residue
// never decides a cut nor reaches the database.
namespace Precisao {

inline double arredondar(double valor, double escala) {
    // A value this large has no binary digits below the scale's: scaling it would only add the
    // multiplication's own error (99,999,999,999,999 would come back as ...999.015625).
    if (std::fabs(valor * escala) >= 9007199254740992.0) // 2^53
        return valor;
    // + 0.0 turns a negative zero into zero, which the grids would show as "-0,00".
    return std::round(valor * escala) / escala + 0.0;
}

inline double quantidade(double valor) {
    return arredondar(valor, 1e6);
}

inline double valor(double valorOriginal) {
    return arredondar(valorOriginal, 1e3);
}

} // namespace Precisao
