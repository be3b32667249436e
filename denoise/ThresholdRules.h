#pragma once

#include <cstddef>
#include <span>

namespace wshrink {

// Threshold selection for one detail band in the units of the decimated orthonormal transform,
// sigma the band's noise deviation (> 0), signalLength N, count n_j the band's coefficients as
// the decimated transform has them. Formulas in denoise/Denoise.h. The band passed may hold more
// values than count (the stationary transform's redundant band); the risk and the energy are
// then means over all of them.
class ThresholdRules {
public:
    static double universal(double sigma, std::size_t signalLength);
    static double minimax(double sigma, std::size_t signalLength);
    static double sure(std::span<const double> band, double sigma, std::size_t count);
    static double bayes(std::span<const double> band, double sigma);
};

} // namespace wshrink
