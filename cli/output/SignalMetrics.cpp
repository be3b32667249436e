/*
 * One pass over both series sums the squared errors and the reference's squares; both figures come
 * from these sums.
 */
#include "cli/output/SignalMetrics.h"

#include <charconv>
#include <cmath>
#include <limits>

using namespace wshrink;

namespace {

template <typename... Format> std::string formatted(double value, Format... format) {
    char text[64];
    // to_chars writes no terminating null, so the string ends at the pointer it returns.
    return std::string(text, std::to_chars(text, text + sizeof text, value, format...).ptr);
}

} // namespace

// reference needs at least signal.length samples; an empty signal gives NaN for the error.
SignalMetrics::SignalMetrics(const WSeries& signal, const WSeries& reference) {
    double errorEnergy = 0.0;
    double referenceEnergy = 0.0;
    for (int i = 0; i < signal.length; ++i) {
        const double difference = signal.data[i] - reference.data[i];
        errorEnergy += difference * difference;
        referenceEnergy += reference.data[i] * reference.data[i];
    }
    rootMeanSquare = std::sqrt(errorEnergy / signal.length);
    // Equal signals would divide by zero. An all-zero reference with any error gives minus
    // infinity.
    decibels = errorEnergy == 0.0 ? std::numeric_limits<double>::infinity()
                                  : 10.0 * std::log10(referenceEnergy / errorEnergy);
}

std::string SignalMetrics::text() const {
    return "RMSE " + formatted(rootMeanSquare, std::chars_format::scientific, 6) + ", SNR " +
           formatted(decibels, std::chars_format::fixed, 2) + " dB";
}
