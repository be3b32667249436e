#include "denoise/StationaryTransform.h"

#include "parallel/RangeParts.h"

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

// Outputs of a detail band computed and visited together: the run, its sources and V_j's outputs
// stay in the second-level cache while the visitor changes them.
constexpr long long visitedRun = 8192;

// The inverse's terms of a level at spacing s: tap k's low-pass term, then its high-pass one, k
// rising, at offsets -(s k mod n).
std::vector<FilterStep::Term> inverseTerms(const std::vector<double>& h,
                                           const std::vector<double>& g, long long spacing,
                                           long long n) {
    const std::vector<FilterStep::Term> low = spacedTerms(h, 0, spacing, n, -1),
                                        high = spacedTerms(g, 1, spacing, n, -1);
    std::vector<FilterStep::Term> terms;
    for (std::size_t k = 0; k < low.size(); ++k)
        terms.insert(terms.end(), {low[k], high[k]});
    return terms;
}

// Outputs [first, end) of one channel of the level's filter over input positions origin on, on
// the calling thread.
void runSpan(const double* input, long long length, FilterStep::Boundary boundary, long long origin,
             const std::vector<FilterStep::Term>& terms, long long first, long long end,
             double* out, FilterStep::Workspace& steps) {
    FilterStep step;
    step.inputs[0] = input;
    step.length = length;
    step.boundary = boundary;
    step.base = first - origin;
    step.channels = {{terms, out, end - first}};
    step.run(steps);
}

} // namespace

void StationaryTransform::forward(std::span<const double> signal, const WaveletFilter& filter,
                                  int levels, StationaryBands& bands, WorkerPool* pool) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const auto n = static_cast<long long>(signal.size());
    BandValues& v = bands.approximation;
    BandValues& low = bands.scratch;
    v.assign(signal.begin(), signal.end());
    bands.detail.resize(static_cast<std::size_t>(levels));
    for (int j = 0; j < levels; ++j) {
        BandValues& high = bands.detail[static_cast<std::size_t>(j)];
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
        FilterStep step;
        step.inputs[0] = from;
        step.inputs[1] = bands.detail[static_cast<std::size_t>(j)].data();
        step.length = n;
        step.channels = {{inverseTerms(h, g, spacingOf(j, n), n), nullptr, 0}};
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

void StationaryTransform::forwardWindow(std::span<const double> signal, const WaveletFilter& filter,
                                        int levels, long long first, long long end,
                                        StationaryBands& bands, WorkerPool* pool,
                                        const BandVisitor* visit) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const int taps = filter.length();
    const long long outputs = end - first, top = reach(levels, taps, unbounded);
    BandValues& v = bands.approximation;
    BandValues& low = bands.scratch;
    bands.detail.resize(static_cast<std::size_t>(levels));
    // V_(j-1) at position origin + i is input[i]; V_0 is x~, read through the signal's boundary.
    const double* input = signal.data();
    auto length = static_cast<long long>(signal.size());
    FilterStep::Boundary boundary = FilterStep::Boundary::symmetric;
    long long origin = 0;
    for (int j = 1; j <= levels; ++j) {
        BandValues& high = bands.detail[static_cast<std::size_t>(j - 1)];
        const long long r = reach(j, taps, unbounded), start = first - top;
        low.resize(static_cast<std::size_t>(outputs + 2 * top - r));
        high.resize(static_cast<std::size_t>(outputs + r));
        const long long spacing = spacingOf(j - 1, unbounded);
        const std::vector<FilterStep::Term> lowTerms = spacedTerms(h, 0, spacing, unbounded, 1);
        // W_j's positions with V_j's (the kernel loads each entry once for both), in runs that
        // the visitor sees while they are in the cache, and V_j's further ones on either side:
        // each part of the pool's takes whole runs (their starts stay on whole vectors) and a
        // share of the sides, in one call to the pool per level.
        const std::vector<FilterStep::Term> highTerms = spacedTerms(g, 0, spacing, unbounded, 1);
        const long long count = outputs + r, side = top - r;
        const auto runs = static_cast<std::size_t>((count + visitedRun - 1) / visitedRun);
        const std::size_t parts = RangeParts::count(pool, runs, 2);
        if (bands.parts.size() < parts)
            bands.parts.resize(parts);
        const auto share = [&](long long size, std::size_t k) {
            return size * static_cast<long long>(k) / static_cast<long long>(parts);
        };
        RangeParts::run(
            pool, runs, parts, [&](std::size_t k, std::size_t firstRun, std::size_t endRun) {
                for (std::size_t run = firstRun; run < endRun; ++run) {
                    const long long b = static_cast<long long>(run) * visitedRun,
                                    e = std::min(b + visitedRun, count);
                    FilterStep step;
                    step.inputs[0] = input;
                    step.length = length;
                    step.boundary = boundary;
                    step.base = first - r - origin + b;
                    step.channels = {{lowTerms, low.data() + (side + b), e - b},
                                     {highTerms, high.data() + b, e - b}};
                    step.run(bands.parts[k]);
                    if (visit)
                        (*visit)(j, b,
                                 std::span<double>(high).subspan(static_cast<std::size_t>(b),
                                                                 static_cast<std::size_t>(e - b)));
                }
                const long long from = share(side, k), to = share(side, k + 1);
                runSpan(input, length, boundary, origin, lowTerms, start + from, start + to,
                        low.data() + from, bands.parts[k]);
                runSpan(input, length, boundary, origin, lowTerms, end + from, end + to,
                        low.data() + (top + outputs + from), bands.parts[k]);
            });
        v.swap(low);
        input = v.data();
        length = static_cast<long long>(v.size());
        boundary = FilterStep::Boundary::periodic; // never reached: the windows lie inside
        origin = start;
    }
    if (levels == 0)
        v.assign(signal.begin() + first, signal.begin() + end);
}

void StationaryTransform::inverseWindow(StationaryBands& bands, const WaveletFilter& filter,
                                        std::span<double> out, WorkerPool* pool) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const int taps = filter.length(), levels = static_cast<int>(bands.detail.size());
    const auto outputs = static_cast<long long>(out.size());
    if (levels == 0) {
        std::copy(bands.approximation.begin(), bands.approximation.end(), out.begin());
        return;
    }
    bands.scratch.resize(static_cast<std::size_t>(outputs + reach(levels - 1, taps, unbounded)));
    // V_j from position first - R_j on, rebuilt level by level from V_J in the approximation,
    // into the scratch and the approximation by turns, V_0 into out.
    const double* from = bands.approximation.data();
    for (int j = levels; j >= 1; --j) {
        const long long r = reach(j, taps, unbounded), below = reach(j - 1, taps, unbounded);
        double* to = j == 1                  ? out.data()
                     : (levels - j) % 2 == 0 ? bands.scratch.data()
                                             : bands.approximation.data();
        FilterStep step;
        step.inputs[0] = from;
        step.inputs[1] = bands.detail[static_cast<std::size_t>(j - 1)].data();
        step.length = outputs + r;
        step.base = r - below;
        step.channels = {
            {inverseTerms(h, g, spacingOf(j - 1, unbounded), unbounded), to, outputs + below}};
        step.run(bands.steps, pool);
        from = to;
    }
}

void StationaryTransform::finestShiftZero(std::span<const double> signal,
                                          const WaveletFilter& filter, std::vector<double>& out,
                                          WorkerPool* pool) {
    out.resize(signal.size());
    FilterStep step;
    step.inputs[0] = signal.data();
    step.length = static_cast<long long>(signal.size());
    step.boundary = FilterStep::Boundary::symmetric;
    step.step = 2;
    step.channels = {{spacedTerms(scaled(filter.highPass), 0, 1, unbounded, 1), out.data(),
                      static_cast<long long>(out.size())}};
    FilterStep::Workspace steps;
    step.run(steps, pool);
}

} // namespace wshrink
