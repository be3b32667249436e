#include "denoise/NoiseEstimate.h"

#include "denoise/DecimatedTransform.h"
#include "denoise/NoiseLevel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t smallestPacket = 32;
constexpr std::size_t blockSize = 32;
constexpr std::size_t fewestBlocks = 8;
constexpr double blockQuantile = 0.1;
constexpr double blockQuantileMean = 0.76;
constexpr double leastOfFourSpread = 1.2;
constexpr double quietPartGate = 0.9;

std::vector<double> finestBand(std::span<const double> x, const WaveletFilter& filter,
                               DenoiseBoundary boundary) {
    return std::move(DecimatedTransform::forward(x, filter, 1, boundary).detail[0]);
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
    std::vector<double> deviations(blocks);
    for (std::size_t b = 0; b < blocks; ++b)
        deviations[b] = medianAbsoluteDeviation(
            std::span<const double>(band).subspan(b * blockSize, blockSize));
    const auto rank = static_cast<std::ptrdiff_t>(blockQuantile * static_cast<double>(blocks - 1));
    std::nth_element(deviations.begin(), deviations.begin() + rank, deviations.end());
    return deviations[static_cast<std::size_t>(rank)] / blockQuantileMean;
}

} // namespace

NoiseEstimate NoiseEstimate::of(std::span<const double> samples, const WaveletFilter& filter,
                                DenoiseBoundary boundary) {
    const std::vector<double> band = finestBand(samples, filter, boundary);
    NoiseEstimate estimate;
    estimate.mad = medianAbsoluteDeviation(band);
    estimate.sigma = estimate.mad;
    const double packet = packetReading(band, filter);
    const double local = localReading(band);
    const double quietest = std::min(packet, local);
    if (quietest < quietPartGate * estimate.mad) {
        estimate.sigma = quietest;
        estimate.source = packet <= local ? Source::packet : Source::local;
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
