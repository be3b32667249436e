#include "denoise/NeighBlock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wshrink {

namespace {

// One decimated sequence of the band: entries r, r + phases, ... of it.
struct Sequence {
    std::span<double> band;
    std::size_t first, step, count;

    double& operator[](std::size_t u) const { return band[first + u * step]; }
};

// The energy of the window from margin before the block start .. end - 1 to margin after it,
// cyclically, added from its first entry on.
double windowEnergy(const Sequence& y, std::size_t start, std::size_t end, std::size_t margin) {
    double energy = 0.0;
    const std::size_t width = end - start + 2 * margin;
    if (start >= margin && end + margin <= y.count) {
        for (std::size_t t = 0; t < width; ++t) {
            const double x = y[start - margin + t];
            energy += x * x;
        }
        return energy;
    }
    const std::size_t from = start + y.count * (margin / y.count + 1) - margin;
    for (std::size_t t = 0; t < width; ++t) {
        const double x = y[(from + t) % y.count];
        energy += x * x;
    }
    return energy;
}

void shrinkSequence(const Sequence& y, std::size_t blockLength, std::size_t margin, double cut) {
    // Every factor is found before any block changes, as the windows overlap the neighbours.
    std::vector<double> factors;
    factors.reserve(y.count / blockLength + 1);
    for (std::size_t start = 0; start < y.count; start += blockLength) {
        const double energy =
            windowEnergy(y, start, std::min(start + blockLength, y.count), margin);
        factors.push_back(energy > 0.0 ? std::max(0.0, 1.0 - cut / energy) : 0.0);
    }
    for (std::size_t block = 0, start = 0; start < y.count; ++block, start += blockLength)
        for (std::size_t u = start; u < std::min(start + blockLength, y.count); ++u)
            y[u] *= factors[block];
}

} // namespace

void NeighBlock::shrink(std::span<double> band, std::size_t phases, double sigma,
                        std::size_t count) {
    const double logCount = std::log(static_cast<double>(std::max<std::size_t>(count, 1)));
    const std::size_t blockLength =
        std::max<std::size_t>(1, static_cast<std::size_t>(logCount / 2));
    const std::size_t margin = std::max<std::size_t>(1, blockLength / 2);
    const double cut = lambda * static_cast<double>(blockLength + 2 * margin) * sigma * sigma;
    for (std::size_t r = 0; r < phases && r < band.size(); ++r)
        shrinkSequence({band, r, phases, (band.size() - r + phases - 1) / phases}, blockLength,
                       margin, cut);
}

} // namespace wshrink
