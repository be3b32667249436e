#include "denoise/NoiseLevel.h"

#include "parallel/RangeParts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace wshrink {

namespace {

// The magnitudes' bit patterns order as the magnitudes do (non-negative doubles), so the order
// statistics are selected by the top 16 bits first, exactly: one pass counts the buckets, a second
// collects the few magnitudes of the buckets that hold the wanted ranks, and only those are
// partially sorted. This avoids a copy of the whole band.
constexpr int bucketBits = 16;

std::uint64_t magnitudeBits(double x) {
    return std::bit_cast<std::uint64_t>(std::fabs(x));
}

std::size_t bucketOf(double x) {
    return static_cast<std::size_t>(magnitudeBits(x) >> (64 - bucketBits));
}

// The magnitudes of ranks low and high (low <= high, both below the band's size), in order. The
// parts of the band count their buckets apart and the counts are added; the candidates of the
// parts are gathered part after part: an order statistic is the same value in any order.
std::pair<double, double> orderStatistics(std::span<const double> band, std::size_t low,
                                          std::size_t high, WorkerPool* pool) {
    // A band never holds 2^32 coefficients: series lengths are ints.
    using Counts = std::vector<std::uint32_t>;
    const std::size_t parts = RangeParts::count(pool, band.size(), 1 << 16);
    std::vector<Counts> partCounts(parts, Counts(std::size_t{1} << bucketBits, 0));
    RangeParts::run(pool, band.size(), parts,
                    [&](std::size_t k, std::size_t first, std::size_t end) {
                        for (const double x : band.subspan(first, end - first))
                            ++partCounts[k][bucketOf(x)];
                    });
    Counts& counts = partCounts[0];
    for (std::size_t k = 1; k < parts; ++k)
        for (std::size_t b = 0; b < counts.size(); ++b)
            counts[b] += partCounts[k][b];
    // The buckets of the two ranks, and how many magnitudes lie below the first.
    std::size_t below = 0, bucket = 0;
    while (below + counts[bucket] <= low)
        below += counts[bucket++];
    std::size_t last = bucket, through = below + counts[bucket];
    while (through <= high)
        through += counts[++last];
    std::vector<std::vector<double>> partCandidates(parts);
    if (parts == 1)
        partCandidates[0].reserve(through - below);
    RangeParts::run(pool, band.size(), parts,
                    [&](std::size_t k, std::size_t first, std::size_t end) {
                        for (const double x : band.subspan(first, end - first)) {
                            const std::size_t b = bucketOf(x);
                            if (b >= bucket && b <= last)
                                partCandidates[k].push_back(std::fabs(x));
                        }
                    });
    std::vector<double> candidates = std::move(partCandidates[0]);
    candidates.reserve(through - below);
    for (std::size_t k = 1; k < parts; ++k)
        candidates.insert(candidates.end(), partCandidates[k].begin(), partCandidates[k].end());
    const auto at = [&](std::size_t rank) {
        const auto nth = candidates.begin() + static_cast<std::ptrdiff_t>(rank - below);
        std::nth_element(candidates.begin(), nth, candidates.end());
        return *nth;
    };
    const double first = at(low);
    return {first, high == low ? first : at(high)};
}

} // namespace

double medianAbsoluteDeviation(std::span<const double> band, WorkerPool* pool) {
    if (band.empty())
        return 0.0;
    const std::size_t middle = band.size() / 2;
    const std::size_t lower = band.size() % 2 == 0 ? middle - 1 : middle;
    const auto [a, b] = orderStatistics(band, lower, middle, pool);
    const double median = band.size() % 2 == 0 ? 0.5 * (a + b) : b;
    return median / 0.6745;
}

} // namespace wshrink
