#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

// Sums over one or more bands of a work series, each band one add chain in index order.
//
// The sum of a band must be formed in index order, so it is a chain of dependent adds whose
// latency, not the adds themselves, sets the time. Chains of different bands do not depend on
// each other: running up to four of them in lockstep overlaps them, and each keeps its own order.
// Bands are given longest first, as the detail bands of successive levels are: each takes half
// as many coefficients per round as the one before it, so that all of them walk through the
// series together and each pass reads its cache lines once.
class BandStatistics {
public:
    // Coefficient i of a band is first[i * stride], i < count.
    struct Band {
        const double* first;
        long long stride;
        int count;

        double operator[](long long i) const { return first[i * stride]; }
    };
    static constexpr int maxBands = 4;

    // sums[k] = {} + term(k, band k's coefficient 0) + term(k, coefficient 1) + ..., for k < M.
    // A term is a double, or a GNU vector of them (lane j its own chain), for several chains in
    // one pass.
    template <std::size_t M, class Term>
    static auto sums(const std::array<Band, M>& bands, Term term) {
        return interleaved<M>(bands, term);
    }

    // The mean and population deviation of each band: the sum and then the sum of squared
    // differences from the mean, each in index order.
    template <std::size_t M>
    static void meanAndDeviation(const std::array<Band, M>& bands, std::array<double, M>& mean,
                                 std::array<double, M>& deviation) {
        const std::array<double, M> sum = sums(bands, [](std::size_t, double x) { return x; });
        for (std::size_t k = 0; k < M; ++k)
            mean[k] = sum[k] / bands[k].count;
        const std::array<double, M> squares = sums(bands, [&](std::size_t k, double x) {
            const double d = x - mean[k];
            return d * d;
        });
        for (std::size_t k = 0; k < M; ++k)
            deviation[k] = std::sqrt(squares[k] / bands[k].count);
    }

private:
    // Round after round, band k adds its next 2^(M-1-k) coefficients, while every band has them;
    // then each band adds the rest of its own. The totals are a local of their own, so that they
    // can stay in registers: the compiler would store an array that the bands' loads might alias
    // after every add.
    template <std::size_t M, class Term>
    static auto interleaved(const std::array<Band, M>& bands, Term term) {
        std::array<std::invoke_result_t<Term&, std::size_t, double>, M> total{};
        long long rounds = bands[0].count;
        for (std::size_t k = 0; k < M; ++k)
            rounds = std::min(rounds, static_cast<long long>(bands[k].count) >> share(M, k));
        std::array<long long, M> next{};
        for (long long round = 0; round < rounds; ++round)
            [&]<std::size_t... K>(std::index_sequence<K...>) {
                (advance<1LL << share(M, K)>(bands[K], K, term, total[K], next[K]), ...);
            }
        (std::make_index_sequence<M>{});
        for (std::size_t k = 0; k < M; ++k)
            for (long long i = next[k]; i < bands[k].count; ++i)
                total[k] += term(k, bands[k][i]);
        return total;
    }
    // Adds the band's next Count coefficients to sum, in order, unrolled.
    template <long long Count, class Term, class Sum>
    static void advance(const Band& band, std::size_t k, Term& term, Sum& sum, long long& next) {
        [&]<long long... J>(std::integer_sequence<long long, J...>) {
            ((sum += term(k, band[next + J])), ...);
        }
        (std::make_integer_sequence<long long, Count>{});
        next += Count;
    }
    // log2 of band k's coefficients per round.
    static constexpr int share(std::size_t bandCount, std::size_t k) {
        return static_cast<int>(bandCount - 1 - k);
    }
};
