/*
 * Evaluates the standard normal density, cumulative probability, inverse and tail ratio without
 * keeping state. The inverse takes a first value from a piecewise rational approximation and
 * corrects it once through the density and cdf defined here, so a change to either also moves the
 * quantiles.
 */
#include "denoise/NormalDistribution.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace wshrink {

namespace {

constexpr double sqrt2 = std::numbers::sqrt2;

// Acklam's coefficients for the central region and the tails.
constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                        1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                        6.680131188771972e+01, -1.328068155288572e+01};
constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                        -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                        3.754408661907416e+00};
constexpr double lowTail = 0.02425;

// Takes q = sqrt(-2 ln p) and gives the negative, lower-tail quantile: p = 0.01 gives q of about
// 3.03 and about -2.33. The upper tail passes 1 - p and flips the sign.
double tail(double q) {
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
}

double approximateQuantile(double p) {
    if (p < lowTail)
        return tail(std::sqrt(-2.0 * std::log(p)));
    if (p > 1.0 - lowTail)
        return -tail(std::sqrt(-2.0 * std::log(1.0 - p)));
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

} // namespace

double NormalDistribution::density(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
}

// Using erfc keeps the relative precision of a tiny lower tail, which 1 + erf would cancel away.
double NormalDistribution::cdf(double x) {
    return 0.5 * std::erfc(-x / sqrt2);
}

double NormalDistribution::quantile(double p) {
    if (p <= 0.0)
        return -std::numeric_limits<double>::infinity();
    if (p >= 1.0)
        return std::numeric_limits<double>::infinity();
    const double x = approximateQuantile(p);
    const double slope = density(x);
    if (slope == 0.0) // p among the subnormals: the approximation is all there is
        return x;
    // u is the Newton step; since phi' = -x phi, the denominator adds the curvature term.
    const double u = (cdf(x) - p) / slope;
    return x - u / (1.0 + 0.5 * x * u);
}

double NormalDistribution::millsRatio(double y) {
    if (y >= 35.0)
        return 1.0 / y;
    // By symmetry cdf(-y) is the upper tail, without the cancellation of 1 - cdf(y).
    return cdf(-y) / density(y);
}

} // namespace wshrink
