/*
 * Computes one level of an undecimated circular wavelet transform, or its inverse, by describing
 * it as a two-channel FilterStep and running that. Callers chain the levels, passing each
 * approximation on. Workspace and sums persist between calls, so concurrent calls need separate
 * objects.
 */
#include "python/PeriodicStationary.h"

using namespace wshrink;

namespace {

// Where the window of output 0 starts at a level: L/2 - 1 spread taps before it.
long long phaseOf(const WaveletFilter& filter, long long spacing) {
    // With 8 taps and spacing 2 this gives -(4 - 1) * 2 = -6.
    return -(filter.length() / 2 - 1) * spacing;
}

} // namespace

PeriodicStationary::PeriodicStationary(std::string_view wavelet)
    : filter(WaveletFilter::named(wavelet)) {}

void PeriodicStationary::analyse(const double* x, long long n, int level, double* approximation,
                                 double* detail, WorkerPool* pool) {
    const long long spacing = 1LL << level;
    FilterStep step;
    step.inputs[0] = x;
    step.length = n;
    step.base = phaseOf(filter, spacing);
    step.channels = {{FilterStep::filterTerms(filter.lowPass, 0, 0, spacing), approximation, n},
                     {FilterStep::filterTerms(filter.highPass, 0, 0, spacing), detail, n}};
    step.run(workspace, pool);
}

void PeriodicStationary::synthesise(const double* approximation, const double* detail, long long n,
                                    int level, double* y, WorkerPool* pool) {
    const long long spacing = 1LL << level;
    for (std::vector<double>& sum : sums)
        if (sum.size() < static_cast<std::size_t>(n))
            sum.resize(static_cast<std::size_t>(n));
    FilterStep step;
    step.inputs[0] = approximation;
    step.inputs[1] = detail;
    step.length = n;
    // Mirrors the analysis window: with 8 taps at level 1, output i reads i + 6, i + 4, down to i
    // - 8, modulo n.
    step.base = -phaseOf(filter, spacing);
    step.channels = {{FilterStep::filterTerms(filter.lowPass, 0, 0, -spacing), sums[0].data(), n},
                     {FilterStep::filterTerms(filter.highPass, 1, 0, -spacing), sums[1].data(), n}};
    step.run(workspace, pool);
    // Analysis followed by synthesis doubles the signal, hence the half. Adding both channels into
    // one running sum would round differently.
    for (long long i = 0; i < n; ++i)
        y[i] = 0.5 * (sums[0][static_cast<std::size_t>(i)] + sums[1][static_cast<std::size_t>(i)]);
}
