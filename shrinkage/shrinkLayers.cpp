#include "shrinkage/shrinkLayers.h"

#include "platform/DiagnosticStream.h"
#include "transform/LayerSelection.h"
#include "transform/WSymlet.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

// One layer read in place in the work series: no copy of the band is made.
struct Band {
    const double* first;
    long long stride;
    int count;

    double operator[](int k) const { return first[k * stride]; }
};

// The robust threshold of a band: parameter times the deviation of the coefficients below the
// cut, or nothing when there are none. Every sum is one chain in index order; a coefficient
// outside the set adds -0.0, which leaves any sum exactly as it was, so the tests need no branch.
std::optional<double> robustThreshold(const Band& band, double cut, double parameter) {
    int robustCount = 0;
    double sum = 0.0;
    for (int k = 0; k < band.count; ++k) {
        const double x = band[k];
        const bool member = std::fabs(x) < cut;
        sum += member ? x : -0.0;
        robustCount += member;
    }
    if (robustCount == 0)
        return std::nullopt;
    const double mean = sum / robustCount;
    double squares = 0.0;
    for (int k = 0; k < band.count; ++k) {
        const double x = band[k];
        squares += std::fabs(x) < cut ? (x - mean) * (x - mean) : -0.0;
    }
    return parameter * std::sqrt(squares / robustCount);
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

struct LayerOutcome {
    std::optional<double> threshold; // nothing when the robust set was empty
    bool changed;                    // whether the threshold changed a bit of a clamped band
};

// Treats one layer. Only a clamped layer number goes through getLayer, for the warning that it
// writes in its turn; such a band holds fewer coefficients than the filter has taps.
LayerOutcome shrinkLayer(WaveDWT& transform, WSeries& clampedBand, int layer, double parameter) {
    double firstDeviation = 0.0;
    transform.statisticsLayer(layer, firstDeviation);
    const LayerSelection where = LayerSelection::of(transform, layer);
    const bool clamped = where.clamp != LayerSelection::Clamp::None;
    if (clamped)
        transform.getLayer(clampedBand, layer);
    const Band band{transform.work->data + where.first, where.stride, where.count};

    const std::optional<double> threshold =
        robustThreshold(band, parameter * firstDeviation, parameter);
    if (!threshold)
        return {threshold, false};
    const bool changed = clamped && thresholdChanges(band, *threshold);
    transform.thresholdLayer(layer, *threshold);
    return {threshold, changed};
}

// The warning lines that one more treatment of the clamped coarsest band writes.
std::string repeatedPassWarnings(int maxLevels, bool thresholded) {
    const std::string tail =
        "() warning: Selected layer with maximum number " + std::to_string(maxLevels) + ".\n";
    std::string lines = "statisticsLayer" + tail + "getLayer" + tail;
    if (thresholded)
        lines += "thresholdLayer" + tail;
    return lines;
}

} // namespace

void shrinkLayers(const WSeries& source, int order, int layers, double parameter, WSeries& result) {
    WSeries clampedBand;
    const std::unique_ptr<WaveDWT> transform = std::make_unique<WSymlet>(order, 0);
    transform->forward(source, layers);

    for (long long i = 1; i <= layers; ++i) {
        const LayerOutcome outcome =
            shrinkLayer(*transform, clampedBand, static_cast<int>(i), parameter);
        // Above maxLevels every pass treats the same clamped band again. Once a pass leaves it bit
        // for bit as it found it, each later pass would repeat this one exactly: only its warnings
        // remain to be written.
        if (i > transform->maxLevels && !outcome.changed) {
            DiagnosticStream::writeRepeated(
                repeatedPassWarnings(transform->maxLevels, outcome.threshold.has_value()),
                layers - i);
            break;
        }
    }
    transform->inverse(result, -1);
}
