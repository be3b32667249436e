#pragma once

#include "denoise/Denoise.h"
#include "filters/WaveletFilter.h"
#include "transform/FilterStep.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace wshrink {

// The multilevel decimated wavelet transform of a signal of any length n >= 1, with the filter
// bank f of L taps, level after level on the approximation x of the level before (x = the signal
// at level 1). With hl = floor(L / 2):
//
//   periodic   m = n_(j-1) rounded down to even; the last sample of an odd x is held aside,
//              untouched by this level and the deeper ones, and put back by the inverse;
//              a[i] = sum_k h[k] x[(2i + k) mod m],   d[i] the same with g,   i < m / 2;
//              inverse: y[2i + k] += h[k] a[i] + g[k] d[i] over the window positions,
//              k rising, i rising, then x[t mod m] += y[t], t rising, from x = 0.
//   symmetric  x extended half-sample symmetrically (x[-1-t] = x[t], x[n+t] = x[n-1-t], again
//              and again where the filter is longer than x);
//              a[i] = sum_k h[k] x[2i + 2 - L + k],   i < floor((n_(j-1) + L - 1) / 2);
//              inverse: the same y on positions 2i + 2 - L + k, kept where they lie in
//              0 .. n_(j-1) - 1.
//
// Every sum starts at 0 and runs k rising, so the transform is reproducible to the bit; the
// inverse's window entries add h[k] a[i] + g[k] d[i] as one term. Each level is a FilterStep
// (step 2 forward; paired terms, outputs interleaved, inverse); a pool shares its blocks out,
// with the same bits for any thread count. Both
// boundaries are orthonormal where the filter is (the symmetric one through its redundant
// coefficients at the ends), and inverse(forward(x)) = x up to rounding.
struct DecimatedBands {
    std::vector<std::vector<double>> detail; // detail[j - 1]: band j, 1 the finest
    std::vector<double> approximation;       // the approximation after the last level
    std::vector<std::size_t> inputLength;    // inputLength[j - 1]: n_(j-1), the input of level j
    std::vector<std::optional<double>> held; // held[j - 1]: the sample level j held aside
};

class DecimatedTransform {
public:
    static DecimatedBands forward(std::span<const double> signal, const WaveletFilter& filter,
                                  int levels, DenoiseBoundary boundary, WorkerPool* pool = nullptr);
    static std::vector<double> inverse(const DecimatedBands& bands, const WaveletFilter& filter,
                                       DenoiseBoundary boundary, WorkerPool* pool = nullptr);
};

} // namespace wshrink
