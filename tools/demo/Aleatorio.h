#pragma once

#include <cstdint>
#include <vector>

// A small seeded generator (splitmix64). The standard distributions differ between library
// implementations, so the same seed would not give the same database everywhere; this one
// does.
class Aleatorio {
public:
    // Each part of the data takes its own stream of the seed, so that adding rows to one
    // register does not change the others.
    Aleatorio(std::uint64_t semente, std::uint64_t fluxo)
        : estado_(semente ^ (fluxo * 0xD1B54A32D192ED03ULL)) {
        proximo();
    }

    std::uint64_t proximo() {
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double fracao() { return double(proximo() >> 11) * 0x1.0p-53; }

    // Uniform in [minimo, maximo], both included.
    int inteiro(int minimo, int maximo) {
        const auto faixa = std::uint64_t(std::int64_t(maximo) - minimo + 1);
        return int(minimo + std::int64_t(proximo() % faixa));
    }

    double real(double minimo, double maximo) { return minimo + (maximo - minimo) * fracao(); }

    bool chance(double probabilidade) { return fracao() < probabilidade; }

    template <typename T> const T& escolher(const std::vector<T>& opcoes) {
        return opcoes[std::size_t(inteiro(0, int(opcoes.size()) - 1))];
    }

private:
    std::uint64_t estado_;
};
