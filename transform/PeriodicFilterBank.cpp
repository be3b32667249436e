/*
 * Writes one level of the filter bank as data, two channels of coefficient, input and offset
 * terms, and filters nothing itself.
 */
#include "transform/PeriodicFilterBank.h"

namespace wshrink {

FilterStep PeriodicFilterBank::analysis(const double* h, int taps) {
    FilterStep step;
    step.boundary = FilterStep::Boundary::periodic;
    step.step = 2;
    step.base = 1 - taps / 2;
    step.channels.resize(2);
    for (int j = 0; j < taps; ++j) {
        step.channels[0].terms.push_back({h[j], 0, j});
        // The high-pass filter is the low-pass one mirrored with alternating signs: four taps give
        // -h[0] at offset 3 down to h[3] at offset 0.
        step.channels[1].terms.push_back({j % 2 == 0 ? -h[j] : h[j], 0, taps - 1 - j});
    }
    return step;
}

FilterStep PeriodicFilterBank::synthesis(const double* h, int taps) {
    const int hl = taps / 2;
    FilterStep step;
    step.boundary = FilterStep::Boundary::periodic;
    step.step = 1;
    step.channels.resize(2);
    for (int r = 0; r < 2; ++r) {
        // The taps k = first + 2j, j < hl, meet band index m + shift - j.
        const int first = (r + hl - 1) & 1;
        // first has the parity of r + hl - 1, so the halving is exact: with four taps, r = 0 gives
        // shift 0 and r = 1 gives shift 1.
        const int shift = (r + hl - 1 - first) / 2;
        std::vector<FilterStep::Term>& terms = step.channels[r].terms;
        for (int j = 0; j < hl; ++j)
            terms.push_back({h[first + 2 * j], 0, shift - j});
        for (int j = hl - 1; j >= 0; --j) {
            const int k = first + 2 * j;
            terms.push_back({k % 2 == 0 ? h[taps - 1 - k] : -h[taps - 1 - k], 1, shift - j});
        }
    }
    return step;
}

} // namespace wshrink
