#include "shrinkage/shrinkLayers.h"

#include "platform/DiagnosticStream.h"
#include "transform/BandStatistics.h"
#include "transform/LayerSelection.h"
#include "transform/MaskedSelect.h"
#include "transform/WSymlet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wshrink {

namespace {

using Band = BandStatistics::Band;

Band bandOf(const WaveDWT& transform, int layer) {
    const LayerSelection where = layerSelectionOf(transform, layer);
    return {transform.work->data + where.first, where.stride, where.count};
}

// The robust threshold of each band, read in place: parameter times the deviation of the
// coefficients whose magnitude lies below parameter times the band's own deviation, or nothing
// when there are none.
template <std::size_t M>
std::array<std::optional<double>, M> robustThresholds(const std::array<Band, M>& bands,
                                                      const std::array<double, M>& deviation,
                                                      double parameter) {
    std::array<double, M> cut;
    for (std::size_t k = 0; k < M; ++k)
        cut[k] = parameter * deviation[k];
    // Each term is x or +0.0 by the robust set's membership, which is a coin toss on noisy bands,
    // so without a branch. Adding +0.0 leaves every one of these sums exactly as it was, as a sum
    // that starts at +0.0 is never -0.0. The sum of the robust set and its size (a whole number,
    // exact in a double) are the two lanes of one chain.
    using Pair = MaskedSelect::Pair;
    const auto robust = BandStatistics::sums(bands, [&](std::size_t k, Pair x) {
        const MaskedSelect::Mask member = MaskedSelect::below(x, cut[k]);
        const Pair kept = MaskedSelect::where(member, x);
        const Pair counted = MaskedSelect::where(member, Pair{1.0, 1.0});
        return std::array<Pair, 2>{Pair{kept[0], counted[0]}, Pair{kept[1], counted[1]}};
    });
    std::array<double, M> mean;
    for (std::size_t k = 0; k < M; ++k)
        mean[k] = robust[k][1] > 0 ? robust[k][0] / robust[k][1] : 0.0;
    const std::array<double, M> squares = BandStatistics::sums(bands, [&](std::size_t k, Pair x) {
        const Pair difference = x - mean[k];
        return MaskedSelect::where(MaskedSelect::below(x, cut[k]), difference * difference);
    });
    std::array<std::optional<double>, M> threshold;
    for (std::size_t k = 0; k < M; ++k)
        if (robust[k][1] > 0)
            threshold[k] = parameter * std::sqrt(squares[k] / robust[k][1]);
    return threshold;
}

// The thresholds of layers first .. first + M - 1, all within maxLevels, into the first M places
// of threshold: disjoint bands, whose estimates run side by side.
template <std::size_t M>
void thresholdsWithinDepth(const WaveDWT& transform, int first, double parameter,
                           std::span<std::optional<double>> threshold) {
    std::array<Band, M> bands;
    for (std::size_t k = 0; k < M; ++k)
        bands[k] = bandOf(transform, first + static_cast<int>(k));
    std::array<double, M> mean, deviation;
    BandStatistics::meanAndDeviation(bands, mean, deviation);
    const std::array<std::optional<double>, M> found =
        robustThresholds(bands, deviation, parameter);
    std::copy(found.begin(), found.end(), threshold.begin());
}

// Layer k + 1 thresholded at threshold[k] where there is one, a stretch of the work series at a
// time: the first bands each reach every cache line of it, so this is one pass through it rather
// than one per band.
void thresholdTogether(WaveDWT& transform, std::span<const std::optional<double>> threshold) {
    std::vector<LayerSelection> where;
    for (std::size_t k = 0; k < threshold.size(); ++k)
        where.push_back(layerSelectionOf(transform, static_cast<int>(k) + 1));
    // Positions per stretch: 32 KiB, which stay in the first-level cache from band to band.
    constexpr long long stretch = 4096;
    double* const x = transform.work->data;
    for (long long start = 0; start < transform.work->length; start += stretch)
        for (std::size_t k = 0; k < threshold.size(); ++k) {
            if (!threshold[k])
                continue;
            const LayerSelection& w = where[k];
            // The first coefficient of the band at or after a position.
            const auto from = [&](long long position) {
                return position <= w.first
                           ? 0LL
                           : std::min<long long>(w.count,
                                                 (position - w.first + w.stride - 1) / w.stride);
            };
            MaskedSelect::keepAtOrAbove(x + w.first, w.stride, from(start), from(start + stretch),
                                        *threshold[k]);
        }
}

// Layers 1 .. count, all within maxLevels: disjoint bands that no other layer's threshold
// touches, so their estimates can all come first, and the thresholds after them, and that gives
// what one layer after the other gives. No layer operation writes a warning for them.
void shrinkLayersWithinDepth(WaveDWT& transform, int count, double parameter) {
    std::vector<std::optional<double>> threshold(static_cast<std::size_t>(count));
    for (int first = 1; first <= count; first += BandStatistics::maxBands) {
        const std::span<std::optional<double>> group =
            std::span(threshold).subspan(static_cast<std::size_t>(first - 1));
        switch (std::min(count - first + 1, BandStatistics::maxBands)) {
        case 1:
            thresholdsWithinDepth<1>(transform, first, parameter, group);
            break;
        case 2:
            thresholdsWithinDepth<2>(transform, first, parameter, group);
            break;
        case 3:
            thresholdsWithinDepth<3>(transform, first, parameter, group);
            break;
        default:
            thresholdsWithinDepth<4>(transform, first, parameter, group);
            break;
        }
    }
    thresholdTogether(transform, threshold);
}

// Whether thresholding the band at threshold would change any of its bits.
bool thresholdChanges(const Band& band, double threshold) {
    for (int k = 0; k < band.count; ++k) {
        const double x = band[k];
        const bool alreadyPositiveZero = x == 0.0 && !std::signbit(x);
        if (!(std::fabs(x) >= threshold) && !alreadyPositiveZero)
            return true;
    }
    return false;
}

struct ClampedOutcome {
    bool thresholded; // whether the robust set was not empty
    bool changed;     // whether the threshold changed a bit of the band
};

// A layer number above maxLevels, through the layer operations in their order, each writing its
// warning; getLayer is called for its warning alone, as the band (shorter than the filter) is read
// in place like the others.
ClampedOutcome shrinkClampedLayer(WaveDWT& transform, WSeries& copy, int layer, double parameter) {
    std::array<double, 1> deviation;
    transform.statisticsLayer(layer, deviation[0]);
    transform.getLayer(copy, layer);
    const std::array<Band, 1> band = {bandOf(transform, layer)};
    const std::optional<double> threshold = robustThresholds(band, deviation, parameter)[0];
    if (!threshold)
        return {false, false};
    const bool changed = thresholdChanges(band[0], *threshold);
    transform.thresholdLayer(layer, *threshold);
    return {true, changed};
}

// The warning lines that one more treatment of the clamped coarsest band writes.
std::string repeatedPassWarnings(int maxLevels, bool thresholded) {
    const auto line = [&](std::string_view member) {
        return LayerSelection::warningLine(member, LayerSelection::Clamp::AboveMaxLevels,
                                           maxLevels);
    };
    std::string lines = line("statisticsLayer") + line("getLayer");
    if (thresholded)
        lines += line("thresholdLayer");
    return lines;
}

} // namespace

void shrinkLayers(const WSeries& source, int order, int layers, double parameter, WSeries& result) {
    WSymlet transform(order, 0);
    shrinkLayersWith(transform, source, layers, parameter, result);
}

void shrinkLayersWith(WaveDWT& transform, const WSeries& source, int layers, double parameter,
                      WSeries& result) {
    WSeries clampedBand;
    transform.forward(source, layers);

    const int maxLevels = transform.maxLevels;
    shrinkLayersWithinDepth(transform, std::clamp(layers, 0, maxLevels), parameter);
    for (long long i = maxLevels + 1LL; i <= layers; ++i) {
        const ClampedOutcome outcome =
            shrinkClampedLayer(transform, clampedBand, static_cast<int>(i), parameter);
        // Every pass above maxLevels treats the same clamped band again. Once a pass leaves it
        // bit for bit as it found it, each later pass would repeat this one exactly: only its
        // warnings remain to be written.
        if (!outcome.changed) {
            DiagnosticStream::writeRepeated(repeatedPassWarnings(maxLevels, outcome.thresholded),
                                            layers - i);
            break;
        }
    }
    transform.rebuild(result);
}

} // namespace wshrink
