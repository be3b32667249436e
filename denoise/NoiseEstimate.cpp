#include "denoise/NoiseEstimate.h"

#include "denoise/DecimatedTransform.h"
#include "denoise/NoiseLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace wshrink {

namespace {

constexpr std::size_t smallestPacket = 32;
constexpr std::size_t blockSize = 32;
constexpr std::size_t fewestBlocks = 8;
constexpr double blockQuantile = 0.1;
constexpr double blockQuantileMean = 0.76;
constexpr double leastOfFourSpread = 1.2;
constexpr double quietPartGate = 0.9;
// The standard deviations, over sqrt of the count (sub-band coefficients, blocks), of the
// readings on pure white noise relative to sigma: the least of four MADs spreads 0.7 times one
// MAD's 1.166; the blocks' quantile 0.385 (simulated).
constexpr double packetSpread = 0.82;
constexpr double localSpread = 0.385;
constexpr double gateDeviations = 3.0;
constexpr std::size_t smallestCoarserBand = 64;

// The share of the MAD below which a reading is taken: 0.9 at most, and 3 of its standard
// deviations below 1.
double gate(double spread, std::size_t count) {
    return std::min(quietPartGate,
                    1.0 - gateDeviations * spread / std::sqrt(static_cast<double>(count)));
}

// The least MAD of the band's four sub-bands, or none.
double packetReading(const std::vector<double>& band, const WaveletFilter& filter) {
    if (band.size() / 4 < smallestPacket)
        return INFINITY;
    const DecimatedBands halves =
        DecimatedTransform::forward(band, filter, 1, DenoiseBoundary::periodic);
    double least = INFINITY;
    std::size_t size = 0;
    for (const std::vector<double>* half : {&halves.approximation, &halves.detail[0]}) {
        const DecimatedBands quarters =
            DecimatedTransform::forward(*half, filter, 1, DenoiseBoundary::periodic);
        for (const std::vector<double>* quarter : {&quarters.approximation, &quarters.detail[0]}) {
            least = std::min(least, medianAbsoluteDeviation(*quarter));
            size = quarter->size();
        }
    }
    return least / (1.0 - leastOfFourSpread / std::sqrt(static_cast<double>(size)));
}

double localReading(const std::vector<double>& band) {
    const std::size_t blocks = band.size() / blockSize;
    if (blocks < fewestBlocks)
        return INFINITY;
    // Each block's MAD from a sort of its 32 magnitudes: the same order statistics as
    // medianAbsoluteDeviation, whose bucket pass costs far more on so few values.
    std::vector<double> deviations(blocks);
    std::array<double, blockSize> magnitudes{};
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t i = 0; i < blockSize; ++i)
            magnitudes[i] = std::fabs(band[b * blockSize + i]);
        std::sort(magnitudes.begin(), magnitudes.end());
        const double median = 0.5 * (magnitudes[blockSize / 2 - 1] + magnitudes[blockSize / 2]);
        deviations[b] = median / 0.6745;
    }
    // The quantile between the order statistics of ranks floor(p (b - 1)) and the next.
    const double position = blockQuantile * static_cast<double>(blocks - 1);
    const auto rank = static_cast<std::ptrdiff_t>(position);
    const double fraction = position - static_cast<double>(rank);
    const auto at = deviations.begin() + rank;
    std::nth_element(deviations.begin(), at, deviations.end());
    const double next = *std::min_element(at + 1, deviations.end());
    return (*at + fraction * (next - *at)) / blockQuantileMean;
}

// The least of a band's three readings, ungated: its quietest part.
double quietest(const std::vector<double>& band, const WaveletFilter& filter) {
    return std::min(
        {medianAbsoluteDeviation(band), packetReading(band, filter), localReading(band)});
}

} // namespace

NoiseEstimate NoiseEstimate::of(std::span<const double> samples, const WaveletFilter& filter,
                                DenoiseBoundary boundary) {
    DecimatedBands bands = DecimatedTransform::forward(samples, filter, 2, boundary);
    const std::vector<double>& band = bands.detail[0];
    const std::vector<double>& coarser = bands.detail[1];
    NoiseEstimate estimate;
    estimate.mad = medianAbsoluteDeviation(band);
    estimate.sigma = estimate.mad;
    const double packet = packetReading(band, filter);
    const double local = localReading(band);
    const double finestQuiet = std::min({estimate.mad, packet, local});
    if (coarser.size() >= smallestCoarserBand && finestQuiet > 0.0)
        estimate.coarserRatio = quietest(coarser, filter) / finestQuiet;
    const double packetGate = gate(packetSpread, band.size() / 8);
    const double localGate = gate(localSpread, band.size() / blockSize);
    if (packet < packetGate * estimate.mad && packet / packetGate <= local / localGate) {
        estimate.sigma = packet;
        estimate.source = Source::packet;
    } else if (local < localGate * estimate.mad) {
        estimate.sigma = local;
        estimate.source = Source::local;
    }
    return estimate;
}

const char* NoiseEstimate::nameOf(Source source) {
    switch (source) {
    case Source::packet:
        return "the quietest quarter of the finest band's frequencies";
    case Source::local:
        return "the quietest stretches of the finest band";
    case Source::mad:
        break;
    }
    return "the finest band's MAD";
}

} // namespace wshrink
