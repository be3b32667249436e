#include "denoise/StationaryTransform.h"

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

// out[n] += c * in[(n + offset) mod N] for every n, offset in 0 .. N-1: two contiguous runs.
void addShifted(std::vector<double>& out, const std::vector<double>& in, double c,
                std::size_t offset) {
    const std::size_t n = in.size();
    const std::size_t split = n - offset;
    for (std::size_t i = 0; i < split; ++i)
        out[i] += c * in[i + offset];
    for (std::size_t i = split; i < n; ++i)
        out[i] += c * in[i - split];
}

// (2^level k) mod n, the offset of tap k at a level, without overflow.
std::size_t tapOffset(int level, int k, std::size_t n) {
    std::size_t spacing = 1 % n;
    for (int j = 0; j < level; ++j)
        spacing = 2 * spacing % n;
    return spacing * static_cast<std::size_t>(k) % n;
}

} // namespace

StationaryBands StationaryTransform::forward(std::span<const double> signal,
                                             const WaveletFilter& filter, int levels) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const std::size_t n = signal.size();
    StationaryBands bands;
    std::vector<double> v(signal.begin(), signal.end());
    for (int j = 0; j < levels; ++j) {
        std::vector<double> low(n, 0.0), high(n, 0.0);
        // k outer: each coefficient still adds its terms in k order.
        for (int k = 0; k < filter.length(); ++k) {
            const std::size_t offset = tapOffset(j, k, n);
            addShifted(low, v, h[k], offset);
            addShifted(high, v, g[k], offset);
        }
        bands.detail.push_back(std::move(high));
        v = std::move(low);
    }
    bands.approximation = std::move(v);
    return bands;
}

std::vector<double> StationaryTransform::inverse(const StationaryBands& bands,
                                                 const WaveletFilter& filter) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    std::vector<double> v = bands.approximation;
    const std::size_t n = v.size();
    for (int j = static_cast<int>(bands.detail.size()); j-- > 0;) {
        std::vector<double> up(n, 0.0);
        for (int k = 0; k < filter.length(); ++k) {
            // (n - s k) mod N is the forward offset of the opposite sign.
            const std::size_t forwardOffset = tapOffset(j, k, n);
            const std::size_t offset = forwardOffset == 0 ? 0 : n - forwardOffset;
            addShifted(up, v, h[k], offset);
            addShifted(up, bands.detail[j], g[k], offset);
        }
        v = std::move(up);
    }
    return v;
}
