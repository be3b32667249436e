#include "denoise/DecimatedTransform.h"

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

// The samples the level's windows read, window i starting at entry 2i: a contiguous copy, so
// that the sums need no index arithmetic.
std::vector<double> gathered(const std::vector<double>& x, const LevelGeometry& where, int taps) {
    std::vector<double> window(2 * where.outputs + static_cast<std::size_t>(taps) - 2);
    for (std::size_t t = 0; t < window.size(); ++t)
        window[t] = x[where.index(static_cast<std::int64_t>(t) + where.offset)];
    return window;
}

// Sums run k outer, i inner: every coefficient still adds its terms in k order, and the inner
// loop runs over contiguous outputs.
void analyse(const std::vector<double>& x, const LevelGeometry& where, const WaveletFilter& filter,
             std::vector<double>& low, std::vector<double>& high) {
    const std::vector<double> window = gathered(x, where, filter.length());
    low.assign(where.outputs, 0.0);
    high.assign(where.outputs, 0.0);
    for (int k = 0; k < filter.length(); ++k) {
        const double h = filter.lowPass[k];
        const double g = filter.highPass[k];
        const double* v = window.data() + k;
        for (std::size_t i = 0; i < where.outputs; ++i) {
            low[i] += h * v[2 * i];
            high[i] += g * v[2 * i];
        }
    }
}

void synthesise(const std::vector<double>& low, const std::vector<double>& high,
                const LevelGeometry& where, const WaveletFilter& filter, std::vector<double>& x) {
    std::vector<double> window(2 * where.outputs + static_cast<std::size_t>(filter.length()) - 2);
    for (int k = 0; k < filter.length(); ++k) {
        const double h = filter.lowPass[k];
        const double g = filter.highPass[k];
        double* v = window.data() + k;
        for (std::size_t i = 0; i < where.outputs; ++i)
            v[2 * i] += h * low[i] + g * high[i];
    }
    x.assign(where.inputLength, 0.0);
    const auto n = static_cast<std::int64_t>(where.inputLength);
    for (std::size_t t = 0; t < window.size(); ++t) {
        const std::int64_t position = static_cast<std::int64_t>(t) + where.offset;
        if (where.boundary == DenoiseBoundary::periodic)
            x[where.index(position)] += window[t];
        else if (position >= 0 && position < n)
            x[static_cast<std::size_t>(position)] = window[t];
    }
}

} // namespace

DecimatedBands DecimatedTransform::forward(std::span<const double> signal,
                                           const WaveletFilter& filter, int levels,
                                           DenoiseBoundary boundary) {
    DecimatedBands bands;
    std::vector<double> x(signal.begin(), signal.end());
    for (int j = 0; j < levels; ++j) {
        bands.inputLength.push_back(x.size());
        const LevelGeometry where = geometry(x.size(), filter.length(), boundary);
        bands.held.push_back(where.inputLength < x.size() ? std::optional(x.back()) : std::nullopt);
        std::vector<double> low, high;
        analyse(x, where, filter, low, high);
        bands.detail.push_back(std::move(high));
        x = std::move(low);
    }
    bands.approximation = std::move(x);
    return bands;
}

std::vector<double> DecimatedTransform::inverse(const DecimatedBands& bands,
                                                const WaveletFilter& filter,
                                                DenoiseBoundary boundary) {
    std::vector<double> x = bands.approximation;
    for (std::size_t j = bands.detail.size(); j-- > 0;) {
        const LevelGeometry where = geometry(bands.inputLength[j], filter.length(), boundary);
        std::vector<double> up;
        synthesise(x, bands.detail[j], where, filter, up);
        if (bands.held[j])
            up.push_back(*bands.held[j]);
        x = std::move(up);
    }
    return x;
}
