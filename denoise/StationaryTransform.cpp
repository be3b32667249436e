#include "denoise/StationaryTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace wshrink {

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

} // namespace

void StationaryTransform::forward(std::span<const double> signal, const WaveletFilter& filter,
                                  int levels, StationaryBands& bands, WorkerPool* pool) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const auto n = static_cast<long long>(signal.size());
    std::vector<double>& v = bands.approximation;
    std::vector<double>& low = bands.scratch;
    v.assign(signal.begin(), signal.end());
    bands.detail.resize(static_cast<std::size_t>(levels));
    for (int j = 0; j < levels; ++j) {
        std::vector<double>& high = bands.detail[static_cast<std::size_t>(j)];
        low.resize(signal.size());
        high.resize(signal.size());
        const long long spacing = spacingOf(j, n);
        FilterStep step;
        step.inputs[0] = v.data();
        step.length = n;
        step.channels = {{spacedTerms(h, 0, spacing, n, 1), low.data(), n},
                         {spacedTerms(g, 0, spacing, n, 1), high.data(), n}};
        step.run(bands.steps, pool);
        v.swap(low);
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

} // namespace wshrink
