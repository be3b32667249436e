#pragma once

#include "transform/FilterStep.h"

#include <string_view>
#include <vector>

namespace wshrink {

class WorkerPool;

// One level of the engine's periodic filter bank (PeriodicFilterBank: WaveFWT's formula and
// order of sums) over any filter bank that WaveletFilter names (haar, db1 .. db30, sym2 .. sym30,
// coif1 .. coif5, with the same taps and orientation as the denoiser) or any even number of taps,
// with the bands kept apart: no in-place layout to take them out of. Each call is one FilterStep,
// whose blocks a pool shares out: the same bits as WaveFWT's steps, for any thread count.
class FilterBankTransform {
public:
    // Throws std::invalid_argument naming the wavelet when it is unknown.
    explicit FilterBankTransform(std::string_view wavelet);
    // lowPass: an even number of taps, at least 2.
    explicit FilterBankTransform(const std::vector<double>& lowPass);

    int taps() const { return length; }

    // approximation[i] and detail[i], i < half, from x[0 .. 2 half - 1] taken as one period: the
    // lo[i] and hi[i] that WaveFWT's forwardStep writes at a node's positions 2i and 2i + 1, to
    // the bit. x, approximation and detail must not overlap; half >= 1.
    void analyse(const double* x, long long half, double* approximation, double* detail,
                 WorkerPool* pool = nullptr);
    // y[n], n < 2 half, from approximation and detail of half coefficients each, taken as one
    // period: what WaveFWT's inverseStep writes at a node's positions n, to the bit. y must not
    // overlap the bands; half >= 1.
    void synthesise(const double* approximation, const double* detail, long long half, double* y,
                    WorkerPool* pool = nullptr);

private:
    int length;
    FilterStep analysis;
    FilterStep synthesis;
    FilterStep::Workspace workspace;
};

} // namespace wshrink
