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

// Outputs are computed a chunk at a time, every tap over the chunk in turn, so that the chunk
// stays in the first-level cache; each output still adds its terms in tap order.
constexpr std::size_t chunk = 1024;

// out[i] += c * in[(i + offset) mod N] for i in [begin, end), offset < N: two contiguous runs.
void addShifted(std::vector<double>& out, const std::vector<double>& in, double c,
                std::size_t offset, std::size_t begin, std::size_t end) {
    const std::size_t n = in.size();
    const std::size_t split = std::clamp(n - offset, begin, end);
    for (std::size_t i = begin; i < split; ++i)
        out[i] += c * in[i + offset];
    for (std::size_t i = split; i < end; ++i)
        out[i] += c * in[i + offset - n];
}

// (2^level k) mod n for every tap k of a level, without overflow.
std::vector<std::size_t> tapOffsets(int level, int taps, std::size_t n) {
    std::size_t spacing = 1 % n;
    for (int j = 0; j < level; ++j)
        spacing = 2 * spacing % n;
    std::vector<std::size_t> out(static_cast<std::size_t>(taps));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = spacing * k % n;
    return out;
}

} // namespace

void StationaryTransform::forward(std::span<const double> signal, const WaveletFilter& filter,
                                  int levels, StationaryBands& bands) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const std::size_t n = signal.size();
    std::vector<double>& v = bands.approximation;
    std::vector<double>& low = bands.scratch;
    v.assign(signal.begin(), signal.end());
    bands.detail.resize(static_cast<std::size_t>(levels));
    for (int j = 0; j < levels; ++j) {
        std::vector<double>& high = bands.detail[static_cast<std::size_t>(j)];
        low.assign(n, 0.0);
        high.assign(n, 0.0);
        const std::vector<std::size_t> offsets = tapOffsets(j, filter.length(), n);
        for (std::size_t begin = 0; begin < n; begin += chunk) {
            const std::size_t end = std::min(begin + chunk, n);
            for (int k = 0; k < filter.length(); ++k) {
                addShifted(low, v, h[k], offsets[k], begin, end);
                addShifted(high, v, g[k], offsets[k], begin, end);
            }
        }
        v.swap(low);
    }
}

void StationaryTransform::inverse(StationaryBands& bands, const WaveletFilter& filter,
                                  std::vector<double>& out) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    std::vector<double>& v = out;
    std::vector<double>& up = bands.scratch;
    v.assign(bands.approximation.begin(), bands.approximation.end());
    const std::size_t n = v.size();
    for (int j = static_cast<int>(bands.detail.size()); j-- > 0;) {
        up.assign(n, 0.0);
        // (n - s k) mod N: the forward offsets of the opposite sign.
        std::vector<std::size_t> offsets = tapOffsets(j, filter.length(), n);
        for (std::size_t& offset : offsets)
            offset = offset == 0 ? 0 : n - offset;
        for (std::size_t begin = 0; begin < n; begin += chunk) {
            const std::size_t end = std::min(begin + chunk, n);
            for (int k = 0; k < filter.length(); ++k) {
                addShifted(up, v, h[k], offsets[k], begin, end);
                addShifted(up, bands.detail[static_cast<std::size_t>(j)], g[k], offsets[k], begin,
                           end);
            }
        }
        v.swap(up);
    }
}
