/*
 * Fits a mixture weight to one band of coefficients, then shrinks single values with it. The
 * constructor turns the scaled coefficients into beta values, solves the score equation for the
 * weight and inverts the threshold curve to get the matching threshold. posteriorMedian only reads
 * those two results, so one fitted object serves a whole band.
 */
#include "denoise/EmpiricalBayes.h"

#include "denoise/NormalDistribution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace wshrink {

namespace {

constexpr double a = EmpiricalBayes::scale;
constexpr int iterations = 100;

// Phi(u) / phi(u), infinite where it overflows.
double cdfOverDensity(double u) {
    // The Mills ratio at -u is (1 - Phi(-u)) / phi(-u), which symmetry turns into Phi(u) / phi(u).
    return NormalDistribution::millsRatio(-u);
}

// a Phi(t - a) / phi(t - a) - beta(t): rises from 1 at t = 0; the threshold of w is where it
// reaches 1 / w.
double thresholdCurve(double t) {
    return a * cdfOverDensity(t - a) - EmpiricalBayes::beta(t);
}

double weightFromThreshold(double t) {
    return 1.0 / thresholdCurve(t);
}

double thresholdFromWeight(double w, double upper) {
    double lo = 0.0, hi = upper;
    for (int i = 0; i < iterations; ++i) {
        const double mid = 0.5 * (lo + hi);
        (thresholdCurve(mid) < 1.0 / w ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The score sum beta / (1 + w beta) and its derivative; an infinite beta gives 1 / w.
struct Score {
    double value = 0.0;
    double slope = 0.0;
};

Score scoreAt(const std::vector<double>& betas, double w) {
    Score s;
    for (const double b : betas) {
        // An infinite b would make the quotient inf / inf, a NaN that spoils both sums.
        const double term = std::isinf(b) ? 1.0 / w : b / (1.0 + w * b);
        s.value += term;
        s.slope -= term * term;
    }
    return s;
}

double maximumLikelihoodWeight(const std::vector<double>& betas, double lowest) {
    double lo = lowest, hi = 1.0;
    // The score falls as w grows, so its sign at either end shows whether the root lies outside
    // the bracket. An empty band scores 0 and gets weight 1.
    if (scoreAt(betas, hi).value >= 0.0)
        return hi;
    if (scoreAt(betas, lo).value <= 0.0)
        return lo;
    double w = 0.5 * (lo + hi);
    for (int i = 0; i < iterations && hi - lo > 1e-12 * hi; ++i) {
        const Score s = scoreAt(betas, w);
        (s.value > 0.0 ? lo : hi) = w;
        const double newton = w - s.value / s.slope;
        w = newton > lo && newton < hi ? newton : 0.5 * (lo + hi);
    }
    return w;
}

} // namespace

double EmpiricalBayes::beta(double y) {
    const double x = std::fabs(y);
    return 0.5 * a * (NormalDistribution::millsRatio(x + a) + cdfOverDensity(x - a)) - 1.0;
}

EmpiricalBayes::EmpiricalBayes(std::span<const double> band, double sigma, std::size_t count) {
    const double universal =
        count > 1 ? std::sqrt(2.0 * std::log(static_cast<double>(count))) : 0.0;
    // Rounds up: 40000 coefficients give stride 3, so 13334 are read.
    const std::size_t stride = (band.size() + fitLimit - 1) / fitLimit;
    std::vector<double> betas;
    for (std::size_t i = 0; i < band.size(); i += stride)
        betas.push_back(beta(band[i] / sigma));
    const double lowest = std::min(1.0, weightFromThreshold(universal));
    w = maximumLikelihoodWeight(betas, lowest);
    // w is at least the universal threshold's weight, so the root lies at or below universal; the
    // extra 1 keeps it inside the bracket.
    t = w >= 1.0 ? 0.0 : thresholdFromWeight(w, universal + 1.0);
}

double EmpiricalBayes::posteriorMedian(double y) const {
    const double x = std::fabs(y);
    if (!(x > t))
        return 0.0;
    const double shifted = x - a;
    if (shifted > 25.0)
        return std::copysign(shifted, y);
    const double z = NormalDistribution::density(shifted) * (1.0 / w + beta(x)) / a;
    // The normal quantile is finite only for z below 1.
    if (z >= 1.0)
        return 0.0;
    return std::copysign(std::max(0.0, shifted - NormalDistribution::quantile(z)), y);
}

} // namespace wshrink
