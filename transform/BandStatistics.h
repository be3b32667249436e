#pragma once

#include "transform/MaskedSelect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace wshrink {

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
    using Pair = MaskedSelect::Pair;

    // sums[k] = {} + t(band k's coefficient 0) + t(coefficient 1) + ..., in index order, for
    // k < M. A term is a double, or a GNU vector of them (lane j its own chain), for several
    // chains in one pass. The coefficients come to term two neighbours at a time, in the lanes of
    // a Pair, so that its work is done for both at once: term(k, {x_i, x_i+1}) gives the terms of
    // x_i and x_i+1 as its [0] and [1]. A coefficient without a neighbour comes in both lanes, and
    // only [0] is added.
    template <std::size_t M, class Term>
    static auto sums(const std::array<Band, M>& bands, Term term) {
        return interleaved<M>(bands, term);
    }

    // The mean and population deviation of each band: the sum and then the sum of squared
    // differences from the mean, each in index order.
    template <std::size_t M>
    static void meanAndDeviation(const std::array<Band, M>& bands, std::array<double, M>& mean,
                                 std::array<double, M>& deviation) {
        const std::array<double, M> sum = sums(bands, [](std::size_t, Pair x) { return x; });
        for (std::size_t k = 0; k < M; ++k)
            mean[k] = sum[k] / bands[k].count;
        const std::array<double, M> squares = sums(bands, [&](std::size_t k, Pair x) {
            const Pair d = x - mean[k];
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
        std::array<std::remove_cvref_t<decltype(std::declval<Term&>()(0, Pair{})[0])>, M> total{};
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
                total[k] += alone(term, k, bands[k][i]);
        return total;
    }
    // Adds the band's next Count coefficients to sum, in order, unrolled; the terms of two
    // neighbours at a time.
    template <long long Count, class Term, class Sum>
    static void advance(const Band& band, std::size_t k, Term& term, Sum& sum, long long& next) {
        if constexpr (Count == 1) {
            sum += alone(term, k, band[next]);
        } else {
            [&]<long long... J>(std::integer_sequence<long long, J...>) {
                ((addBoth(sum, term(k, Pair{band[next + 2 * J], band[next + 2 * J + 1]}))), ...);
            }
            (std::make_integer_sequence<long long, Count / 2>{});
        }
        next += Count;
    }
    // The term of a coefficient without a neighbour, which comes in both lanes.
    template <class Term> static auto alone(Term& term, std::size_t k, double x) {
        return term(k, Pair{x, x})[0];
    }
    template <class Sum, class Terms> static void addBoth(Sum& sum, const Terms& terms) {
        sum += terms[0];
        sum += terms[1];
    }
    // log2 of band k's coefficients per round.
    static constexpr int share(std::size_t bandCount, std::size_t k) {
        return static_cast<int>(bandCount - 1 - k);
    }
};

} // namespace wshrink
