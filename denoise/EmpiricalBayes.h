#pragma once

#include <cstddef>
#include <span>

namespace wshrink {

// Johnstone and Silverman's empirical Bayes shrinkage of one detail band, in units of its noise
// deviation sigma: coefficients y = mu + N(0, 1), mu ~ (1 - w) delta_0 + w Laplace(a),
// a = 0.5, density (a / 2) exp(-a |mu|).
//
//   beta(y)   g(y) / phi(y) - 1 = (a / 2) (M(|y| + a) + 1 / R(|y| - a)) - 1, g the Laplace
//             density convolved with N(0, 1), M the Mills ratio, R(u) = phi(u) / Phi(u)
//   weight    w maximising sum log(1 + w beta(y_i)) over [w_min, 1], where w_min gives the
//             threshold sqrt(2 log count); the score is decreasing in w, its root is found by
//             Newton steps kept within a shrinking bracket
//   threshold t(w): the |y| below which the posterior median is 0, the root of
//             a Phi(t - a) / phi(t - a) - beta(t) = 1 / w
//   median    for |y| > t: sign(y) max(0, |y| - a - Phi^-1(z)),
//             z = phi(|y| - a) (1 / w + beta(|y|)) / a, and |y| - a where |y| - a > 25; 0 for
//             |y| <= t
class EmpiricalBayes {
public:
    static constexpr double scale = 0.5;

    // A longer band's weight is fitted on every ceil(size / fitLimit)-th coefficient from the
    // first: as many values fix w as well, at a fraction of the cost of beta for all.
    static constexpr std::size_t fitLimit = 16384;

    // Fits w to the band (values in the transform's units, sigma > 0); count is the band's size
    // in the decimated transform.
    EmpiricalBayes(std::span<const double> band, double sigma, std::size_t count);

    double weight() const { return w; }
    double threshold() const { return t; }  // in sigma units
    double posteriorMedian(double y) const; // y and the result in sigma units

    static double beta(double y);

private:
    double w;
    double t;
};

} // namespace wshrink
