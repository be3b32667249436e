#pragma once

#include "filters/WaveletFilter.h"
#include "transform/FilterStep.h"

#include <string_view>
#include <vector>

namespace wshrink {
class WorkerPool;
} // namespace wshrink

// PyWavelets' stationary transform (swt / iswt) of a signal of any length n >= 1, over the
// engine's filter bank of any wavelet that WaveletFilter names, in PyWavelets' phase: level j
// spreads the L taps 2^j apart and filters circularly, with s = -(L/2 - 1) 2^j,
//   analyse     a[i] = sum_k h[k] x[(i + s + 2^j k) mod n],   d[i] the same with g
//   synthesise  y[i] = 0.5 (A[i] + D[i]),  A[i] = sum_k h[k] a[(i - s - 2^j k) mod n],
//               D[i] the same with g and d
// k = 0 .. L-1 rising, every sum from 0. Each is one FilterStep, whose blocks a pool shares out:
// the same bits for any thread count and instruction set (and those of the sum of the rolled
// products in numpy, term after term). No output may overlap an input.
class PeriodicStationary {
public:
    // Throws std::invalid_argument naming the wavelet when it is unknown.
    explicit PeriodicStationary(std::string_view wavelet);

    void analyse(const double* x, long long n, int level, double* approximation, double* detail,
                 wshrink::WorkerPool* pool);
    void synthesise(const double* approximation, const double* detail, long long n, int level,
                    double* y, wshrink::WorkerPool* pool);

private:
    wshrink::WaveletFilter filter;
    wshrink::FilterStep::Workspace workspace;
    std::vector<double> sums[2]; // A and D of synthesise()
};
