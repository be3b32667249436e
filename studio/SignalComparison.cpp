/*
 * Sums the energy of the error and of the reference in one pass and derives both measures from
 * them. Without common samples both stay 0.
 */
#include "studio/SignalComparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

SignalComparison SignalComparison::of(std::span<const double> signal,
                                      std::span<const double> reference) {
    const std::size_t n = std::min(signal.size(), reference.size());
    double errorEnergy = 0.0;
    double referenceEnergy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double error = signal[i] - reference[i];
        errorEnergy += error * error;
        referenceEnergy += reference[i] * reference[i];
    }
    SignalComparison out;
    if (n == 0)
        return out;
    out.rmse = std::sqrt(errorEnergy / static_cast<double>(n));
    // Equal signals would divide by zero. For {3, 1} against {3, 0} the energies are 1 and 9: rmse
    // 0.707, ratio 9.54 dB.
    out.snrDecibels = errorEnergy == 0.0 ? std::numeric_limits<double>::infinity()
                                         : 10.0 * std::log10(referenceEnergy / errorEnergy);
    return out;
}
