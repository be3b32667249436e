#pragma once

#include <cstddef>
#include <span>

namespace wshrink {

// Luisier, Blu and Unser's SURE-LET shrinkage of one detail band: a linear expansion of two
// thresholding functions whose weights minimise Stein's unbiased risk estimate. In noise units
// v = x / unit, e(v) = exp(-v^2 / 12) (computed as denoise/SureLetKernel.h says):
//
//   theta(v)  = b1 v (1 - e(v)) + b2 v e(v)
//   theta'(v) = b1 + (b2 - b1) e(v) (1 - v^2 / 6)
//   SURE(b)   = sum (theta(v) - v)^2 + 2 sum theta'(v) - n = b' M b - 2 c' b + sum v^2 - n,
//               M_kl = S(psi_k psi_l), c_k = S(v psi_k) - S(psi_k')
//
// with psi_1 = v (1 - e), psi_2 = v e, sums S over the band's values. b1 is theta(v) / v
// far above the noise, b2 near 0: both are kept within [0, 1], so that theta shrinks and never
// amplifies or flips a coefficient, and SURE's minimum over that square is taken (inside, or on
// the edge where the unconstrained one lies outside). A band of zeros keeps its values. Sums run
// in the band's order, so the weights are reproducible to the bit.
class SureLet {
public:
    // A longer band is fitted on every ceil(size / fitLimit)-th value from the first (and its
    // divergence scaled up to the whole band): as many values fix two weights as well, at a
    // fraction of the cost of the kernel for all.
    static constexpr std::size_t fitLimit = 1 << 16;

    // Fits b to the band; unit > 0 is the noise deviation in the band's units.
    SureLet(std::span<const double> band, double unit);
    // The same fit from the values it reads of a band of `size` values, every stride(size)-th
    // from the first, for a band never whole in memory.
    SureLet(std::span<const double> sampled, double unit, std::size_t size);
    static std::size_t stride(std::size_t size) { return (size + fitLimit - 1) / fitLimit; }

    double operator()(double x) const;
    // Every value of the band through operator(), as many at a time as the instruction set's
    // vectors hold (the same bits).
    void shrink(std::span<double> band) const;
    // sum theta'(v) over the fitted values: the shrinkage's degrees of freedom.
    double divergence() const { return degrees; }
    double farWeight() const { return b1; }
    double nearWeight() const { return b2; }

private:
    // Fits to values[0], values[step], ... of a band of `size` values.
    void fit(std::span<const double> values, std::size_t step, std::size_t size);

    double unit;
    double b1 = 1.0;
    double b2 = 1.0;
    double degrees = 0.0;
};

} // namespace wshrink
