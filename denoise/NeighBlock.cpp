#include "denoise/NeighBlock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void shrinkSequence(std::vector<double>& y, std::size_t blockLength, std::size_t margin,
                    double cut) {
    const std::size_t n = y.size();
    const std::vector<double> original = y;
    for (std::size_t start = 0; start < n; start += blockLength) {
        const std::size_t end = std::min(start + blockLength, n);
        double energy = 0.0;
        // The window runs from margin before the block to margin after it, cyclically.
        const std::size_t width = end - start + 2 * margin;
        for (std::size_t t = 0; t < width; ++t) {
            const double x = original[(start + n * (margin / n + 1) - margin + t) % n];
            energy += x * x;
        }
        const double factor = energy > 0.0 ? std::max(0.0, 1.0 - cut / energy) : 0.0;
        for (std::size_t i = start; i < end; ++i)
            y[i] *= factor;
    }
}

} // namespace

void NeighBlock::shrink(std::span<double> band, std::size_t phases, double sigma,
                        std::size_t count) {
    const double logCount = std::log(static_cast<double>(std::max<std::size_t>(count, 1)));
    const std::size_t blockLength =
        std::max<std::size_t>(1, static_cast<std::size_t>(logCount / 2));
    const std::size_t margin = std::max<std::size_t>(1, blockLength / 2);
    const double cut = lambda * static_cast<double>(blockLength + 2 * margin) * sigma * sigma;
    for (std::size_t r = 0; r < phases && r < band.size(); ++r) {
        std::vector<double> sequence;
        for (std::size_t i = r; i < band.size(); i += phases)
            sequence.push_back(band[i]);
        shrinkSequence(sequence, blockLength, margin, cut);
        for (std::size_t i = r, k = 0; i < band.size(); i += phases, ++k)
            band[i] = sequence[k];
    }
}
