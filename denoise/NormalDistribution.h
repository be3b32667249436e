#pragma once

namespace wshrink {

// The standard normal distribution, as the empirical Bayes rule needs it.
//
//   density(x)     phi(x) = exp(-x^2 / 2) / sqrt(2 pi)
//   cdf(x)         Phi(x) = erfc(-x / sqrt(2)) / 2
//   quantile(p)    Phi^-1(p) for 0 < p < 1: Acklam's rational approximation (relative error
//                  below 1.2e-9) refined by one Halley step on cdf; -inf at 0, +inf at 1
//   millsRatio(y)  Phi(-y) / phi(y), the upper tail over the density, without overflow: for
//                  y >= 35, where the tail underflows, the asymptote 1 / y
class NormalDistribution {
public:
    static double density(double x);
    static double cdf(double x);
    static double quantile(double p);
    static double millsRatio(double y);
};

} // namespace wshrink
