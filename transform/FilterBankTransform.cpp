/*
 * Binds the caller's bands and series to two filter steps built once from the low-pass taps, then
 * runs one step per call; since each call rewrites its step's pointers and counts and both
 * directions use one workspace, calls on one object must not overlap.
 */
#include "transform/FilterBankTransform.h"

#include "filters/WaveletFilter.h"
#include "transform/PeriodicFilterBank.h"

namespace wshrink {

FilterBankTransform::FilterBankTransform(std::string_view wavelet)
    : FilterBankTransform(WaveletFilter::named(wavelet).lowPass) {}

// length must stay declared before the two steps, whose initialisers read it.
FilterBankTransform::FilterBankTransform(const std::vector<double>& lowPass)
    : length(static_cast<int>(lowPass.size())),
      analysis(PeriodicFilterBank::analysis(lowPass.data(), length)),
      synthesis(PeriodicFilterBank::synthesis(lowPass.data(), length)) {}

void FilterBankTransform::analyse(const double* x, long long half, double* approximation,
                                  double* detail, WorkerPool* pool) {
    analysis.inputs[0] = x;
    analysis.length = 2 * half;
    double* const out[2] = {approximation, detail};
    for (int c = 0; c < 2; ++c) {
        analysis.channels[c].out = out[c];
        analysis.channels[c].count = half;
    }
    analysis.run(workspace, pool);
}

void FilterBankTransform::synthesise(const double* approximation, const double* detail,
                                     long long half, double* y, WorkerPool* pool) {
    synthesis.inputs[0] = approximation;
    synthesis.inputs[1] = detail;
    synthesis.length = half;
    for (int r = 0; r < 2; ++r) {
        // Channel r fills every second sample from y[r]: with half = 3, channel 0 writes y[0],
        // y[2], y[4] and channel 1 writes y[1], y[3], y[5].
        synthesis.channels[r].out = y + r;
        synthesis.channels[r].count = half;
        synthesis.channels[r].stride = 2;
    }
    synthesis.run(workspace, pool);
}

} // namespace wshrink
