#include "denoise/DecimatedTransform.h"

#include <algorithm>
#include <cstdint>

namespace {

// Position t of the half-sample symmetric extension of a sequence of n samples.
std::size_t reflected(std::int64_t t, std::size_t n) {
    const auto period = static_cast<std::int64_t>(2 * n);
    std::int64_t r = t % period;
    if (r < 0)
        r += period;
    return static_cast<std::size_t>(r < static_cast<std::int64_t>(n) ? r : period - 1 - r);
}

// The windows of one level: window i starts at 2i + offset and is read through index(t).
struct LevelGeometry {
    std::size_t inputLength; // samples the level transforms
    std::size_t outputs;     // coefficients per band
    std::int64_t offset;
    DenoiseBoundary boundary;

    std::size_t index(std::int64_t t) const {
        if (boundary == DenoiseBoundary::symmetric)
            return reflected(t, inputLength);
        const auto m = static_cast<std::int64_t>(inputLength);
        return static_cast<std::size_t>(((t % m) + m) % m);
    }
};

LevelGeometry geometry(std::size_t n, int taps, DenoiseBoundary boundary) {
    if (boundary == DenoiseBoundary::symmetric)
        return {n, (n + static_cast<std::size_t>(taps) - 1) / 2,
                2 - static_cast<std::int64_t>(taps), boundary};
    const std::size_t m = n - n % 2;
    return {m, m / 2, 0, boundary};
}

// Outputs are computed a chunk at a time, every tap over the chunk in turn, so that the chunk
// stays in the first-level cache; each output still adds its terms in tap order.
constexpr std::size_t chunk = 512;

// The samples the level's windows read, split by parity: even[u] = window[2u], odd[u] =
// window[2u + 1], window i starting at entry 2i, so that every sum reads contiguous entries and
// needs no index arithmetic. Only the entries beyond the input's ends go through index().
void gather(std::span<const double> x, const LevelGeometry& where, int taps,
            std::vector<double>& even, std::vector<double>& odd) {
    const std::size_t size = 2 * where.outputs + static_cast<std::size_t>(taps) - 2;
    even.resize((size + 1) / 2);
    odd.resize(size / 2);
    const auto n = static_cast<std::int64_t>(where.inputLength);
    for (std::size_t t = 0; t < size; ++t) {
        const std::int64_t position = static_cast<std::int64_t>(t) + where.offset;
        const double v = x[position >= 0 && position < n ? static_cast<std::size_t>(position)
                                                         : where.index(position)];
        (t % 2 == 0 ? even : odd)[t / 2] = v;
    }
}

// Large buffers are reused from level to level: a fresh one costs its pages' first touch.
struct Scratch {
    std::vector<double> even, odd;
};

void analyse(std::span<const double> x, const LevelGeometry& where, const WaveletFilter& filter,
             Scratch& scratch, std::vector<double>& low, std::vector<double>& high) {
    gather(x, where, filter.length(), scratch.even, scratch.odd);
    low.assign(where.outputs, 0.0);
    high.assign(where.outputs, 0.0);
    for (std::size_t begin = 0; begin < where.outputs; begin += chunk) {
        const std::size_t end = std::min(begin + chunk, where.outputs);
        for (int k = 0; k < filter.length(); ++k) {
            const double h = filter.lowPass[k];
            const double g = filter.highPass[k];
            // Entry 2i + k of the window.
            const double* v = (k % 2 == 0 ? scratch.even : scratch.odd).data() + k / 2;
            for (std::size_t i = begin; i < end; ++i) {
                low[i] += h * v[i];
                high[i] += g * v[i];
            }
        }
    }
}

// The window entries of one parity p, y_p[m] = y[2m + p]: the terms of coefficient i = m - q
// with tap k = 2q + p, k rising.
void synthesiseParity(const std::vector<double>& low, const std::vector<double>& high,
                      const WaveletFilter& filter, std::size_t entries, int parity,
                      std::vector<double>& y) {
    y.assign(entries, 0.0);
    for (std::size_t begin = 0; begin < entries; begin += chunk) {
        const std::size_t end = std::min(begin + chunk, entries);
        for (int k = parity; k < filter.length(); k += 2) {
            const double h = filter.lowPass[k];
            const double g = filter.highPass[k];
            const auto q = static_cast<std::size_t>(k / 2);
            const std::size_t first = std::max(begin, q);
            const std::size_t last = std::min(end, q + low.size());
            for (std::size_t m = first; m < last; ++m)
                y[m] += h * low[m - q] + g * high[m - q];
        }
    }
}

// Adds the level's synthesis into x[0 .. inputLength - 1], which must hold zeros.
void synthesise(const std::vector<double>& low, const std::vector<double>& high,
                const LevelGeometry& where, const WaveletFilter& filter, Scratch& scratch,
                std::vector<double>& x) {
    const std::size_t size = 2 * where.outputs + static_cast<std::size_t>(filter.length()) - 2;
    synthesiseParity(low, high, filter, (size + 1) / 2, 0, scratch.even);
    synthesiseParity(low, high, filter, size / 2, 1, scratch.odd);
    const auto n = static_cast<std::int64_t>(where.inputLength);
    for (std::size_t t = 0; t < size; ++t) {
        const double y = t % 2 == 0 ? scratch.even[t / 2] : scratch.odd[t / 2];
        const std::int64_t position = static_cast<std::int64_t>(t) + where.offset;
        if (position >= 0 && position < n)
            x[static_cast<std::size_t>(position)] += y;
        else if (where.boundary == DenoiseBoundary::periodic)
            x[where.index(position)] += y;
    }
}

} // namespace

DecimatedBands DecimatedTransform::forward(std::span<const double> signal,
                                           const WaveletFilter& filter, int levels,
                                           DenoiseBoundary boundary) {
    DecimatedBands bands;
    Scratch scratch;
    std::span<const double> x = signal;
    for (int j = 0; j < levels; ++j) {
        bands.inputLength.push_back(x.size());
        const LevelGeometry where = geometry(x.size(), filter.length(), boundary);
        bands.held.push_back(where.inputLength < x.size() ? std::optional(x.back()) : std::nullopt);
        std::vector<double> low, high;
        analyse(x, where, filter, scratch, low, high);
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
                                                DenoiseBoundary boundary) {
    const std::size_t longest = bands.inputLength.empty() ? 0 : bands.inputLength[0];
    Scratch scratch;
    std::vector<double> x = bands.approximation, up;
    x.reserve(longest);
    up.reserve(longest);
    for (std::size_t j = bands.detail.size(); j-- > 0;) {
        const LevelGeometry where = geometry(bands.inputLength[j], filter.length(), boundary);
        up.assign(bands.inputLength[j], 0.0);
        synthesise(x, bands.detail[j], where, filter, scratch, up);
        if (bands.held[j])
            up.back() = *bands.held[j];
        std::swap(x, up);
    }
    return x;
}
