#pragma once

#include "transform/WaveDWT.h"

#include <vector>

// One level of a periodic orthogonal two-channel filter bank over the table in coefficients.
//
// With h the L taps, hl = L / 2, a node's first M = 2 * half coefficients x[0 .. M-1] taken as one
// period of a cyclic sequence, and g[k] = (-1)^k h[L-1-k]:
//   analysis   lo[i] = sum_j h[j] x[(2i + 1 - hl + j) mod M]            j = 0 .. L-1 in order
//              hi[i] = sum_j s(j) h[j] x[(2i + hl - j) mod M]           s(j) = -1 for even j
//   synthesis  y[n]  = sum over k = n + hl - 1 (mod 2), k rising, of h[k] lo[i], then the same k
//              falling of g[k] hi[i], with i = ((n + hl - 1 - k) / 2) mod half.
// Every sum starts at 0 and adds its terms in exactly that order, so results are reproducible to
// the bit. Each step gathers its node into a scratch buffer padded with the wrapped-around
// coefficients, so that no term needs a modulo, and writes its outputs straight to their places.
class WaveFWT : public WaveDWT {
public:
    explicit WaveFWT(int packet);
    void forwardStep(int level, int node) override;
    void inverseStep(int level, int node) override;
    ~WaveFWT() override;

    // Must set coefficients and filterLength.
    virtual void setOrder(int order) = 0;

    const double* coefficients;

private:
    double* scratchFor(std::size_t count);

    // Reused from step to step; never larger than one node plus a few filter lengths.
    std::vector<double> scratch;
};
