#pragma once

#include <span>

// Luisier, Blu and Unser's SURE-LET shrinkage of one detail band: a linear expansion of two
// thresholding functions whose weights minimise Stein's unbiased risk estimate. In noise units
// v = x / unit, e(v) = exp(-v^2 / 12):
//
//   theta(v)  = a1 v + a2 v e(v),        theta'(v) = a1 + a2 e(v) (1 - v^2 / 6)
//   SURE(a)   = sum (theta(v) - v)^2 + 2 sum theta'(v) - n, least where
//               [ S(v^2)     S(v^2 e)   ] [a1]   [ S(v^2) - n                  ]
//               [ S(v^2 e)   S(v^2 e^2) ] [a2] = [ S(v^2 e) - S(e (1 - v^2/6)) ]
//
// sums S over every value of the band. Where the kernel's column is negligible (every value far
// above the noise), a2 = 0 and a1 = 1 - n / S(v^2); a band of zeros keeps its values: a = (1, 0).
// Sums run in the band's order, so the weights are reproducible to the bit.
class SureLet {
public:
    // Fits a to the band; unit > 0 is the noise deviation in the band's units.
    SureLet(std::span<const double> band, double unit);

    double operator()(double x) const;
    // sum theta'(v) over the fitted values: the shrinkage's degrees of freedom.
    double divergence() const { return degrees; }
    double identityWeight() const { return a1; }
    double kernelWeight() const { return a2; }

private:
    double unit;
    double a1 = 1.0;
    double a2 = 0.0;
    double degrees = 0.0;
};
