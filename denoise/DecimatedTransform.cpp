#include "denoise/DecimatedTransform.h"

#include <cstdint>

namespace wshrink {

namespace {

// The buffers of one forward or inverse, and the pool that shares its steps out.
struct DecimatedWork {
    FilterStep::Workspace steps;
    std::vector<double> wrapped;
    WorkerPool* pool;
};

// The windows of one level: window i starts at 2i + offset.
struct LevelGeometry {
    std::size_t inputLength; // samples the level transforms
    std::size_t outputs;     // coefficients per band
    std::int64_t offset;
    DenoiseBoundary boundary;
};

LevelGeometry geometry(std::size_t n, int taps, DenoiseBoundary boundary) {
    if (boundary == DenoiseBoundary::symmetric)
        return {n, (n + static_cast<std::size_t>(taps) - 1) / 2,
                2 - static_cast<std::int64_t>(taps), boundary};
    const std::size_t m = n - n % 2;
    return {m, m / 2, 0, boundary};
}

FilterStep::Boundary boundaryOf(DenoiseBoundary boundary) {
    return boundary == DenoiseBoundary::symmetric ? FilterStep::Boundary::symmetric
                                                  : FilterStep::Boundary::periodic;
}

// a[i] and d[i]: step 2 from window start 2i + offset, taps k rising.
void analyse(std::span<const double> x, const LevelGeometry& where, const WaveletFilter& filter,
             std::vector<double>& low, std::vector<double>& high, DecimatedWork& work) {
    const auto outputs = static_cast<long long>(where.outputs);
    low.resize(where.outputs);
    high.resize(where.outputs);
    FilterStep step;
    step.inputs[0] = x.data();
    step.length = static_cast<long long>(where.inputLength);
    step.boundary = boundaryOf(where.boundary);
    step.step = 2;
    step.base = where.offset;
    step.channels = {{FilterStep::filterTerms(filter.lowPass, 0, 0, 1), low.data(), outputs},
                     {FilterStep::filterTerms(filter.highPass, 0, 0, 1), high.data(), outputs}};
    step.run(work.steps, work.pool);
}

// Window entry t = 2m + p of the synthesis, from entry `first` of parity p on: the pairs
// h[k] a[m - q] + g[k] d[m - q] of the taps k = 2q + p, k rising, where m - q is a coefficient
// (the others add zeros, which change no sum).
FilterStep synthesis(const std::vector<double>& low, const std::vector<double>& high,
                     const WaveletFilter& filter) {
    FilterStep step;
    step.inputs[0] = low.data();
    step.inputs[1] = high.data();
    step.length = static_cast<long long>(low.size());
    step.boundary = FilterStep::Boundary::zero;
    step.paired = true;
    step.channels.resize(2);
    for (int p = 0; p < 2; ++p)
        for (int k = p; k < filter.length(); k += 2)
            step.channels[p].terms.insert(
                step.channels[p].terms.end(),
                {{filter.lowPass[k], 0, -(k / 2)}, {filter.highPass[k], 1, -(k / 2)}});
    return step;
}

// Writes the level's synthesis into x[0 .. inputLength - 1]: each position of parity p takes its
// window entry of parity p, and a periodic level then adds the entries past its end at the
// positions they wrap to, t rising within the parity (the input length of a periodic level is
// even). The first entry that lands on a position is the sum that 0 + entry gives.
void synthesise(const std::vector<double>& low, const std::vector<double>& high,
                const LevelGeometry& where, const WaveletFilter& filter, std::vector<double>& x,
                DecimatedWork& work) {
    const auto n = static_cast<long long>(where.inputLength);
    const long long shift = -where.offset / 2; // entry m = position / 2 + shift
    FilterStep step = synthesis(low, high, filter);
    step.base = shift;
    for (int p = 0; p < 2; ++p)
        step.channels[p] = {step.channels[p].terms, x.data() + p, (n + 1 - p) / 2, 2};
    step.run(work.steps, work.pool);
    if (where.boundary != DenoiseBoundary::periodic)
        return;
    const long long size = 2 * static_cast<long long>(where.outputs) + filter.length() - 2;
    std::vector<double>& wrapped = work.wrapped;
    for (int p = 0; p < 2; ++p) {
        const long long first = n / 2, entries = (size + 1 - p) / 2 - first;
        if (entries <= 0)
            continue;
        wrapped.resize(static_cast<std::size_t>(entries));
        FilterStep tail = synthesis(low, high, filter);
        tail.base = first;
        tail.channels = {{tail.channels[p].terms, wrapped.data(), entries}};
        tail.run(work.steps);
        for (long long m = 0; m < entries; ++m)
            x[static_cast<std::size_t>((2 * (first + m) + p) % n)] +=
                wrapped[static_cast<std::size_t>(m)];
    }
}

} // namespace

DecimatedBands DecimatedTransform::forward(std::span<const double> signal,
                                           const WaveletFilter& filter, int levels,
                                           DenoiseBoundary boundary, WorkerPool* pool) {
    DecimatedBands bands;
    DecimatedWork work{{}, {}, pool};
    std::span<const double> x = signal;
    for (int j = 0; j < levels; ++j) {
        bands.inputLength.push_back(x.size());
        const LevelGeometry where = geometry(x.size(), filter.length(), boundary);
        bands.held.push_back(where.inputLength < x.size() ? std::optional(x.back()) : std::nullopt);
        std::vector<double> low, high;
        analyse(x, where, filter, low, high, work);
        bands.detail.push_back(std::move(high));
        bands.approximation = std::move(low);
        x = bands.approximation;
    }
    if (levels < 1)
        bands.approximation.assign(signal.begin(), signal.end());
    return bands;
}

std::vector<double> DecimatedTransform::inverse(const DecimatedBands& bands,
                                                const WaveletFilter& filter,
                                                DenoiseBoundary boundary, WorkerPool* pool) {
    DecimatedWork work{{}, {}, pool};
    const std::size_t longest = bands.inputLength.empty() ? 0 : bands.inputLength[0];
    std::vector<double> x = bands.approximation, up;
    x.reserve(longest);
    up.reserve(longest);
    for (std::size_t j = bands.detail.size(); j-- > 0;) {
        const LevelGeometry where = geometry(bands.inputLength[j], filter.length(), boundary);
        up.resize(bands.inputLength[j]);
        synthesise(x, bands.detail[j], where, filter, up, work);
        if (bands.held[j])
            up.back() = *bands.held[j];
        std::swap(x, up);
    }
    return x;
}

} // namespace wshrink
