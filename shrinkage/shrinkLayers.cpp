#include "shrinkage/shrinkLayers.h"

#include "platform/DiagnosticStream.h"
#include "transform/WSymlet.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

// Treats one layer and returns the threshold applied to it, or nothing when its robust set is
// empty and the layer was left alone. layerSeries keeps the layer as it was before the threshold.
std::optional<double> shrinkLayer(WaveDWT& transform, WSeries& layerSeries, int layer,
                                  double parameter) {
    double firstDeviation = 0.0;
    transform.statisticsLayer(layer, firstDeviation);
    transform.getLayer(layerSeries, layer);
    const double cut = parameter * firstDeviation;
    const double* x = layerSeries.data;
    const int count = layerSeries.length;

    int robustCount = 0;
    double sum = 0.0;
    for (int k = 0; k < count; ++k)
        if (std::fabs(x[k]) < cut) {
            sum += x[k];
            ++robustCount;
        }
    if (robustCount == 0)
        return std::nullopt;
    const double mean = sum / robustCount;
    double squares = 0.0;
    for (int k = 0; k < count; ++k)
        if (std::fabs(x[k]) < cut)
            squares += (x[k] - mean) * (x[k] - mean);
    const double threshold = parameter * std::sqrt(squares / robustCount);
    transform.thresholdLayer(layer, threshold);
    return threshold;
}

// Whether thresholding the band at threshold changed any of its bits.
bool thresholdChanged(const WSeries& band, double threshold) {
    for (int k = 0; k < band.length; ++k) {
        const double x = band.data[k];
        const bool alreadyPositiveZero = x == 0.0 && !std::signbit(x);
        if (!(std::fabs(x) >= threshold) && !alreadyPositiveZero)
            return true;
    }
    return false;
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
    WSeries layerSeries;
    const std::unique_ptr<WaveDWT> transform = std::make_unique<WSymlet>(order, 0);
    transform->forward(source, layers);

    for (long long i = 1; i <= layers; ++i) {
        const std::optional<double> threshold =
            shrinkLayer(*transform, layerSeries, static_cast<int>(i), parameter);
        // Above maxLevels every pass treats the same clamped band again. Once a pass leaves it bit
        // for bit as it found it, each later pass would repeat this one exactly: only its warnings
        // remain to be written.
        if (i > transform->maxLevels && !(threshold && thresholdChanged(layerSeries, *threshold))) {
            DiagnosticStream::writeRepeated(
                repeatedPassWarnings(transform->maxLevels, threshold.has_value()), layers - i);
            break;
        }
    }
    transform->inverse(result, -1);
}
