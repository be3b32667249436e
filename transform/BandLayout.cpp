/*
 * Copies wavelet coefficients between one interleaved series and an array per band, collecting a
 * finiteness check on the way. split() works from the shallowest three levels inward, each pass
 * leaving every eighth entry as a compact series for the next, and merge() runs the same chain
 * from the deepest group outward. What is left, fewer than three levels and the approximation,
 * goes through splitFew() or mergeFew(). Both directions keep their compact series in the one
 * member buffer, so an object can serve only one call at a time.
 */
#include "transform/BandLayout.h"

#include "transform/FiniteCheck.h"

#include <cstdint>

namespace wshrink {

namespace {

constexpr int group = 3;
constexpr long long span = 1LL << group;

// The bands of fewer than three levels, and the approximation, at their strides; each adds the
// carries of what it copies (see FiniteCheck) to carries.
void splitFew(const double* series, long long n, int levels, std::span<double* const> details,
              double* approximation, std::uint64_t& carries) {
    for (int k = 1; k <= levels; ++k) {
        // With n = 8 and two levels, band 1 is read at 1, 3, 5, 7, band 2 at 2 and 6, and the
        // approximation at 0 and 4.
        const long long first = 1LL << (k - 1), stride = 2 * first;
        for (long long i = 0; i < n >> k; ++i) {
            const double x = series[first + i * stride];
            carries |= FiniteCheck::carry(x);
            details[static_cast<std::size_t>(k - 1)][i] = x;
        }
    }
    for (long long i = 0; i < n >> levels; ++i) {
        carries |= FiniteCheck::carry(series[i << levels]);
        approximation[i] = series[i << levels];
    }
}

void mergeFew(std::span<const double* const> details, const double* approximation, long long n,
              int levels, double* series, std::uint64_t& carries) {
    for (int k = 1; k <= levels; ++k) {
        const long long first = 1LL << (k - 1), stride = 2 * first;
        for (long long i = 0; i < n >> k; ++i) {
            const double x = details[static_cast<std::size_t>(k - 1)][i];
            carries |= FiniteCheck::carry(x);
            series[first + i * stride] = x;
        }
    }
    for (long long i = 0; i < n >> levels; ++i) {
        carries |= FiniteCheck::carry(approximation[i]);
        series[i << levels] = approximation[i];
    }
}

} // namespace

double* BandLayout::deeperRoom(long long n) {
    // n/8 + n/64 + ... stays below n/7: for n = 512 it is 64 + 8 + 1 = 73, and 74 entries are
    // reserved. Growing may move the buffer, so callers fetch the pointer once, before using it.
    if (deeper.size() < static_cast<std::size_t>(n / 7 + 1))
        deeper.resize(static_cast<std::size_t>(n / 7 + 1));
    return deeper.data();
}

bool BandLayout::split(const double* series, long long n, int levels,
                       std::span<double* const> details, double* approximation) {
    std::uint64_t carries = 0;
    double* room = deeperRoom(n);
    for (; levels >= group; levels -= group, details = details.subspan(group)) {
        double* one = details[0];
        double* two = details[1];
        double* three = details[2];
        double* rest = room;
        for (long long q = 0; q < n / span; ++q) {
            const double* e = series + q * span;
            // e[0] is left out because it is checked later, when a deeper pass or splitFew()
            // copies it to its band.
            for (int k = 1; k < span; ++k)
                carries |= FiniteCheck::carry(e[k]);
            rest[q] = e[0];
            one[4 * q] = e[1];
            two[2 * q] = e[2];
            one[4 * q + 1] = e[3];
            three[q] = e[4];
            one[4 * q + 2] = e[5];
            two[2 * q + 1] = e[6];
            one[4 * q + 3] = e[7];
        }
        series = rest;
        n /= span;
        // Moves past the series just written, which the next pass reads while it writes its own.
        room += n;
    }
    splitFew(series, n, levels, details, approximation, carries);
    return FiniteCheck::allFinite(carries);
}

bool BandLayout::merge(std::span<const double* const> details, const double* approximation,
                       long long n, int levels, double* series) {
    std::uint64_t carries = 0;
    // The compact series of every group, shallowest first: the deepest is built first.
    const int groups = levels / group;
    // Eleven pointers, for the series and at most ten groups, so levels must not exceed 32.
    double* target[32 / group + 1];
    target[0] = series;
    double* room = deeperRoom(n);
    for (int g = 1; g <= groups; ++g) {
        target[g] = room;
        room += n >> (group * g);
    }
    // Has to come first, since each pass below reads target[g + 1]. With fewer than three levels,
    // target[0] is the series itself and the loop does not run.
    mergeFew(details.subspan(static_cast<std::size_t>(group * groups)), approximation,
             n >> (group * groups), levels - group * groups, target[groups], carries);
    for (int g = groups - 1; g >= 0; --g) {
        const double* one = details[static_cast<std::size_t>(group * g)];
        const double* two = details[static_cast<std::size_t>(group * g + 1)];
        const double* three = details[static_cast<std::size_t>(group * g + 2)];
        const double* rest = target[g + 1];
        for (long long q = 0; q < n >> (group * (g + 1)); ++q) {
            double* e = target[g] + q * span;
            e[0] = rest[q];
            e[1] = one[4 * q];
            e[2] = two[2 * q];
            e[3] = one[4 * q + 1];
            e[4] = three[q];
            e[5] = one[4 * q + 2];
            e[6] = two[2 * q + 1];
            e[7] = one[4 * q + 3];
            // e[0] came from rest, whose entries were checked when they were written.
            for (int k = 1; k < span; ++k)
                carries |= FiniteCheck::carry(e[k]);
        }
    }
    return FiniteCheck::allFinite(carries);
}

} // namespace wshrink
