/*
 * Turns a band's noise level sigma into a shrinkage threshold by four rules. The universal and
 * minimax rules look only at the signal length, while the other two also read the coefficients.
 * The SURE rule falls back on the universal factor for empty or sparse bands and never exceeds it
 * otherwise.
 */
#include "denoise/ThresholdRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wshrink {

namespace {

double universalFactor(std::size_t n) {
    return n > 1 ? std::sqrt(2.0 * std::log(static_cast<double>(n))) : 0.0;
}

double meanSquare(std::span<const double> band) {
    double sum = 0.0;
    for (const double x : band)
        sum += x * x;
    return band.empty() ? 0.0 : sum / static_cast<double>(band.size());
}

} // namespace

double ThresholdRules::universal(double sigma, std::size_t signalLength) {
    return sigma * universalFactor(signalLength);
}

double ThresholdRules::minimax(double sigma, std::size_t signalLength) {
    if (signalLength <= 32)
        return 0.0;
    return sigma * (0.3936 + 0.1829 * std::log2(static_cast<double>(signalLength)));
}

// Stein's risk of soft thresholding at t, in sigma units over m values y:
//   SURE(t) = m - 2 #{|y| <= t} + sum min(y^2, t^2),
// evaluated at t^2 = each sorted y^2 in turn from its prefix sums; the first minimum wins.
double ThresholdRules::sure(std::span<const double> band, double sigma, std::size_t count) {
    const double cap = universalFactor(count);
    if (band.empty())
        return sigma * cap;
    std::vector<double> squares(band.size());
    for (std::size_t i = 0; i < band.size(); ++i)
        squares[i] = (band[i] / sigma) * (band[i] / sigma);
    const double m = static_cast<double>(squares.size());
    double energy = 0.0;
    for (const double y2 : squares)
        energy += y2;
    const double n = static_cast<double>(count);
    const double sparsity = std::pow(std::log2(std::max(n, 1.0)), 1.5) / std::sqrt(n);
    // Too little energy above the noise makes the risk estimate unreliable, so the universal
    // factor is used.
    if ((energy - m) / m <= sparsity)
        return sigma * cap;
    std::sort(squares.begin(), squares.end());
    // Starting at m, the risk of t = 0, leaves the threshold at 0 unless some candidate does
    // better.
    double best = m, bestSquare = 0.0, prefix = 0.0;
    for (std::size_t k = 0; k < squares.size(); ++k) {
        prefix += squares[k];
        const double below = static_cast<double>(k + 1);
        // Sorted squares 0.5 and 9 give risks 2 - 2 + 0.5 + 0.5 = 1, then 2 - 4 + 9.5 + 0 = 7.5,
        // so t = sqrt(0.5) sigma.
        const double risk = m - 2.0 * below + prefix + (m - below) * squares[k];
        if (risk < best) {
            best = risk;
            bestSquare = squares[k];
        }
    }
    return sigma * std::min(std::sqrt(bestSquare), cap);
}

double ThresholdRules::bayes(std::span<const double> band, double sigma) {
    const double signalVariance = meanSquare(band) - sigma * sigma;
    if (signalVariance > 0.0)
        return sigma * sigma / std::sqrt(signalVariance);
    double largest = 0.0;
    for (const double x : band)
        largest = std::max(largest, std::fabs(x));
    // No variance is left beyond the noise: a threshold equal to the largest magnitude zeroes the
    // whole band, since thresholded() keeps only |x| > t.
    return largest;
}

} // namespace wshrink
