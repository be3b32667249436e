#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

// Sums over one or more bands of a work series, each band one add chain in index order.
//
// The sum of a band must be formed in index order, so it is a chain of dependent adds whose
// latency, not the adds themselves, sets the time. Chains of different bands do not depend on
// each other: running up to four of them in lockstep overlaps them, and each keeps its own order.
// Bands are given longest first, as the detail bands of successive levels are.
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
    // A term is a double, or a small aggregate of them with +=, for several chains in one pass.
    template <std::size_t M, class Term>
    static auto sums(const std::array<Band, M>& bands, Term term) {
        std::array<std::invoke_result_t<Term&, std::size_t, double>, M> total{};
        segment<M, M>(bands, term, total, 0);
        return total;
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
    // Indices from `start` on while the first Active bands (the longest) still have coefficients.
    template <std::size_t M, std::size_t Active, class Term, class Total>
    static void segment(const std::array<Band, M>& bands, Term& term, Total& total,
                        long long start) {
        const long long end = bands[Active - 1].count;
        for (long long i = start; i < end; ++i)
            for (std::size_t k = 0; k < Active; ++k)
                total[k] += term(k, bands[k][i]);
        if constexpr (Active > 1)
            segment<M, Active - 1>(bands, term, total, std::max(start, end));
    }
};
