#include "denoise/StationaryTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

std::vector<double> scaled(const std::vector<double>& taps) {
    std::vector<double> out(taps.size());
    for (std::size_t k = 0; k < taps.size(); ++k)
        out[k] = taps[k] / std::numbers::sqrt2;
    return out;
}

// (2^level) mod n, without overflow: the level's spacing, reduced as the period allows.
long long spacingOf(int level, long long n) {
    long long spacing = 1 % n;
    for (int j = 0; j < level; ++j)
        spacing = 2 * spacing % n;
    return spacing;
}

// Terms k rising of taps at offsets sign (s k mod n): every window stays within one period.
std::vector<FilterStep::Term> spacedTerms(const std::vector<double>& taps, int input,
                                          long long spacing, long long n, long long sign) {
    std::vector<FilterStep::Term> terms;
    for (std::size_t k = 0; k < taps.size(); ++k)
        terms.push_back({taps[k], input, sign * (spacing * static_cast<long long>(k) % n)});
    return terms;
}

// Outputs [first, first + count) of both channels of the step, a run that wraps past the end
// where first + count > n.
void runRange(FilterStep& step, double* low, double* high, long long first, long long count,
              FilterStep::Workspace& workspace, WorkerPool* pool) {
    const long long n = step.length;
    const auto run = [&](long long from, long long outputs) {
        step.base = from;
        step.channels[0].out = low + from;
        step.channels[1].out = high + from;
        step.channels[0].count = step.channels[1].count = outputs;
        step.run(workspace, pool);
    };
    if (count >= n) {
        run(0, n);
        return;
    }
    const long long start = (first % n + n) % n;
    run(start, std::min(count, n - start));
    if (start + count > n)
        run(0, start + count - n);
}

} // namespace

void StationaryTransform::forward(std::span<const double> signal, const WaveletFilter& filter,
                                  int levels, StationaryBands& bands, WorkerPool* pool,
                                  long long keep) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const auto n = static_cast<long long>(signal.size());
    const int taps = filter.length();
    bands.detail.resize(static_cast<std::size_t>(levels));
    bands.approximation.resize(signal.size());
    if (levels == 0)
        std::copy(signal.begin(), signal.end(), bands.approximation.begin());
    bands.scratch.resize(signal.size());
    // Full resolution on [-before, keep + above(j)) only, where the levels that remain and the
    // inverse of the first keep samples read it, and the shift-0 coefficients on the compact
    // decimated pyramid, where the period divides into 2^levels.
    const long long before = reach(levels, taps, n);
    const bool trimmed = keep >= 0 && levels < 62 && n % (1LL << levels) == 0 &&
                         keep + before + 2 * reach(levels, taps, n) < n;
    if (trimmed) {
        bands.compact[0].resize(signal.size() / 2);
        bands.compact[1].resize(signal.size() / 2);
        bands.compactDetail.resize(signal.size() / 2);
    }
    // Level j + 1 from V_j into approximation or scratch, so that V_J lands in approximation.
    const double* from = signal.data();
    const double* compactFrom = signal.data();
    for (int j = 0; j < levels; ++j) {
        double* to = (levels - 1 - j) % 2 == 0 ? bands.approximation.data() : bands.scratch.data();
        bands.detail[static_cast<std::size_t>(j)].resize(signal.size());
        double* high = bands.detail[static_cast<std::size_t>(j)].data();
        const long long spacing = spacingOf(j, n);
        FilterStep step;
        step.inputs[0] = from;
        step.length = n;
        step.channels = {{spacedTerms(h, 0, spacing, n, 1), to, n},
                         {spacedTerms(g, 0, spacing, n, 1), high, n}};
        if (!trimmed) {
            step.run(bands.steps, pool);
        } else {
            // What the levels above this one read past keep: (2^J - 2^(j+1)) (L - 1).
            const long long above = reach(levels, taps, n) - reach(j + 1, taps, n);
            runRange(step, to, high, -before, before + keep + above, bands.steps, pool);
            // V_(j+1) and W_(j+1) at the multiples of 2^(j+1): a decimated step of V_j's
            // multiples of 2^j, the same sums.
            const long long length = n >> j;
            double* compactTo = bands.compact[j % 2].data();
            FilterStep decimated;
            decimated.inputs[0] = compactFrom;
            decimated.length = length;
            decimated.step = 2;
            decimated.channels = {
                {FilterStep::filterTerms(h, 0, 0, 1), compactTo, length / 2},
                {FilterStep::filterTerms(g, 0, 0, 1), bands.compactDetail.data(), length / 2}};
            decimated.run(bands.steps, pool);
            for (long long i = 0; i < length / 2; ++i)
                high[i << (j + 1)] = bands.compactDetail[static_cast<std::size_t>(i)];
            compactFrom = compactTo;
        }
        from = to;
    }
}

long long StationaryTransform::reach(int level, int taps, long long n) {
    long long r = 0;
    for (int j = 0; j < level && r < n; ++j)
        r = 2 * r + (taps - 1);
    return std::min(r, n);
}

void StationaryTransform::inverse(StationaryBands& bands, const WaveletFilter& filter,
                                  std::vector<double>& out, WorkerPool* pool, long long keep) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const auto n = static_cast<long long>(bands.approximation.size());
    keep = keep < 0 ? n : std::min(keep, n);
    out.resize(bands.approximation.size());
    const int levels = static_cast<int>(bands.detail.size());
    if (levels == 0)
        std::copy(bands.approximation.begin(), bands.approximation.end(), out.begin());
    bands.scratch.resize(out.size());
    // Level j rebuilds V_j from V_(j+1) into out or scratch, so that V_0 lands in out.
    const double* from = bands.approximation.data();
    for (int j = levels; j-- > 0;) {
        double* to = j % 2 == 0 ? out.data() : bands.scratch.data();
        // The low-pass term of tap k, then its high-pass term, k rising.
        const long long spacing = spacingOf(j, n);
        const std::vector<FilterStep::Term> low = spacedTerms(h, 0, spacing, n, -1),
                                            high = spacedTerms(g, 1, spacing, n, -1);
        FilterStep step;
        step.inputs[0] = from;
        step.inputs[1] = bands.detail[static_cast<std::size_t>(j)].data();
        step.length = n;
        step.channels.resize(1);
        for (std::size_t k = 0; k < low.size(); ++k)
            step.channels[0].terms.insert(step.channels[0].terms.end(), {low[k], high[k]});
        // V_j at [0, keep) and at the reach before it that the levels below read.
        const long long before = reach(j, filter.length(), n);
        const auto rebuild = [&](long long first, long long count) {
            step.base = first;
            step.channels[0].out = to + first;
            step.channels[0].count = count;
            step.run(bands.steps, pool);
        };
        if (keep + before >= n) {
            rebuild(0, n);
        } else {
            rebuild(0, keep);
            rebuild(n - before, before);
        }
        from = to;
    }
}
