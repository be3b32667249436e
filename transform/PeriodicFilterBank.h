#pragma once

#include "transform/FilterStep.h"

namespace wshrink {

// One level of the engine's periodic orthogonal two-channel filter bank (the formula of
// transform/WaveFWT.h) as the plans of FilterSteps, for L taps h, L even, hl = L / 2:
//   analysis   step 2 over one input x of M = 2 half samples taken as one period, window base
//              1 - hl; channel 0 (lo) the terms h[j] at offset j, channel 1 (hi) the terms
//              s(j) h[j] at offset L - 1 - j (s(j) = -1 for even j), j rising.
//   synthesis  step 1 over two inputs of half coefficients, lo (input 0) and hi (input 1), taken
//              as one period, base 0; channel r gives y[2m + r]: the terms h[k] lo[m + q(k)] of
//              the taps k = r + hl - 1 (mod 2), k rising, then g[k] hi[m + q(k)] of the same k
//              falling, q(k) = (r + hl - 1 - k) / 2 and g[k] = (-1)^k h[L-1-k].
// These are the terms, in their order, that WaveFWT's in-place steps run, so a FilterStep of them
// gives WaveFWT's bits. The caller sets inputs, length and each channel's output and count.
struct PeriodicFilterBank {
    static FilterStep analysis(const double* h, int taps);
    static FilterStep synthesis(const double* h, int taps);
};

} // namespace wshrink
