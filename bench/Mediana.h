#pragma once

#include <algorithm>
#include <vector>

// The median of the benchmarks' repeated runs: the middle value, or the mean of the two middle
// ones for an even count.
inline double mediana(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    const size_t meio = valores.size() / 2;
    return valores.size() % 2 ? valores[meio] : (valores[meio - 1] + valores[meio]) / 2;
}
