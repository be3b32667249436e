#pragma once

#include "denoise/DecimatedTransform.h"
#include "denoise/StationaryTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

// The denoiser's transforms as scalar loops, each output's terms added one after the other in
// the order that denoise/StationaryTransform.h and denoise/DecimatedTransform.h state (the
// denoiser's own loops before they ran on FilterStep). The engine's transforms must agree with
// them to the bit.
namespace reference {

inline std::vector<double> scaled(const std::vector<double>& taps) {
    std::vector<double> out(taps.size());
    for (std::size_t k = 0; k < taps.size(); ++k)
        out[k] = taps[k] / std::numbers::sqrt2;
    return out;
}

// Outputs are computed a chunk at a time, every tap over the chunk in turn, so that the chunk
// stays in the first-level cache; each output still adds its terms in tap order.
constexpr std::size_t chunk = 1024;

// out[i] += c * in[(i + offset) mod N] for i in [begin, end), offset < N: two contiguous runs.
template <typename Out, typename In>
void addShifted(Out& out, const In& in, double c, std::size_t offset, std::size_t begin,
                std::size_t end) {
    const std::size_t n = in.size();
    const std::size_t split = std::clamp(n - offset, begin, end);
    for (std::size_t i = begin; i < split; ++i)
        out[i] += c * in[i + offset];
    for (std::size_t i = split; i < end; ++i)
        out[i] += c * in[i + offset - n];
}

// (2^level k) mod n for every tap k of a level, without overflow.
inline std::vector<std::size_t> tapOffsets(int level, int taps, std::size_t n) {
    std::size_t spacing = 1 % n;
    for (int j = 0; j < level; ++j)
        spacing = 2 * spacing % n;
    std::vector<std::size_t> out(static_cast<std::size_t>(taps));
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = spacing * k % n;
    return out;
}

inline void stationaryForward(std::span<const double> signal, const wshrink::WaveletFilter& filter,
                              int levels, wshrink::StationaryBands& bands) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    const std::size_t n = signal.size();
    wshrink::BandValues& v = bands.approximation;
    wshrink::BandValues& low = bands.scratch;
    v.assign(signal.begin(), signal.end());
    bands.detail.resize(static_cast<std::size_t>(levels));
    for (int j = 0; j < levels; ++j) {
        wshrink::BandValues& high = bands.detail[static_cast<std::size_t>(j)];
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

inline void stationaryInverse(wshrink::StationaryBands& bands, const wshrink::WaveletFilter& filter,
                              std::vector<double>& out) {
    const std::vector<double> h = scaled(filter.lowPass), g = scaled(filter.highPass);
    wshrink::BandValues v = bands.approximation;
    wshrink::BandValues& up = bands.scratch;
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
    out.assign(v.begin(), v.end());
}

// Position t of the half-sample symmetric extension of a sequence of n samples.
inline std::size_t reflected(std::int64_t t, std::size_t n) {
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
    wshrink::DenoiseBoundary boundary;

    std::size_t index(std::int64_t t) const {
        if (boundary == wshrink::DenoiseBoundary::symmetric)
            return reflected(t, inputLength);
        const auto m = static_cast<std::int64_t>(inputLength);
        return static_cast<std::size_t>(((t % m) + m) % m);
    }
};

inline LevelGeometry geometry(std::size_t n, int taps, wshrink::DenoiseBoundary boundary) {
    if (boundary == wshrink::DenoiseBoundary::symmetric)
        return {n, (n + static_cast<std::size_t>(taps) - 1) / 2,
                2 - static_cast<std::int64_t>(taps), boundary};
    const std::size_t m = n - n % 2;
    return {m, m / 2, 0, boundary};
}

// Outputs are computed a chunk at a time, every tap over the chunk in turn, so that the chunk
// stays in the first-level cache; each output still adds its terms in tap order.
constexpr std::size_t decimatedChunk = 512;

// Adds the terms of outputs begin .. end-1: output i reads source[2i + shift + k], k rising.
inline void accumulate(const double* source, std::int64_t shift, std::size_t begin, std::size_t end,
                       const wshrink::WaveletFilter& filter, std::vector<double>& low,
                       std::vector<double>& high) {
    for (std::size_t first = begin; first < end; first += decimatedChunk) {
        const std::size_t last = std::min(first + decimatedChunk, end);
        for (int k = 0; k < filter.length(); ++k) {
            const double h = filter.lowPass[k];
            const double g = filter.highPass[k];
            const double* v = source + (static_cast<std::int64_t>(2 * first) + shift + k);
            for (std::size_t i = first; i < last; ++i) {
                low[i] += h * v[2 * (i - first)];
                high[i] += g * v[2 * (i - first)];
            }
        }
    }
}

// The outputs whose windows lie inside the input read it in place; the few at the ends read a
// small copy of the extended entries they need.
inline void analyse(std::span<const double> x, const LevelGeometry& where,
                    const wshrink::WaveletFilter& filter, std::vector<double>& low,
                    std::vector<double>& high) {
    low.assign(where.outputs, 0.0);
    high.assign(where.outputs, 0.0);
    const auto taps = static_cast<std::int64_t>(filter.length());
    const auto n = static_cast<std::int64_t>(where.inputLength);
    const auto outputs = static_cast<std::int64_t>(where.outputs);
    // Window i covers 2i + offset .. 2i + offset + taps - 1.
    const std::int64_t inner = std::clamp<std::int64_t>((1 - where.offset) / 2, 0, outputs);
    const std::int64_t outer = std::clamp<std::int64_t>(
        n - taps - where.offset >= 0 ? (n - taps - where.offset) / 2 + 1 : 0, inner, outputs);
    accumulate(x.data(), where.offset, static_cast<std::size_t>(inner),
               static_cast<std::size_t>(outer), filter, low, high);
    std::vector<double> window;
    for (const auto& [begin, end] :
         {std::pair{std::int64_t{0}, inner}, std::pair{outer, outputs}}) {
        if (begin == end)
            continue;
        const std::int64_t start = 2 * begin + where.offset;
        window.resize(static_cast<std::size_t>(2 * (end - begin) + taps - 2));
        for (std::size_t t = 0; t < window.size(); ++t)
            window[t] = x[where.index(start + static_cast<std::int64_t>(t))];
        accumulate(window.data(), -2 * begin, static_cast<std::size_t>(begin),
                   static_cast<std::size_t>(end), filter, low, high);
    }
}

// Adds the level's synthesis into x[0 .. inputLength - 1], which must hold zeros. Window entry
// t = 2m + p gathers the terms of coefficient i = m - q with tap k = 2q + p, k rising, a chunk of
// entries of one parity at a time; the entries then go to their positions, t rising within the
// parity. The input length of a periodic level is even, so the two entries that meet at one
// position have one parity and arrive in t order.
inline void synthesise(const std::vector<double>& low, const std::vector<double>& high,
                       const LevelGeometry& where, const wshrink::WaveletFilter& filter,
                       std::vector<double>& x) {
    const std::size_t size = 2 * where.outputs + static_cast<std::size_t>(filter.length()) - 2;
    const auto n = static_cast<std::int64_t>(where.inputLength);
    std::array<double, decimatedChunk> y;
    for (int parity = 0; parity < 2; ++parity) {
        const std::size_t entries = (size + 1 - static_cast<std::size_t>(parity)) / 2;
        for (std::size_t begin = 0; begin < entries; begin += decimatedChunk) {
            const std::size_t end = std::min(begin + decimatedChunk, entries);
            std::fill(y.begin(), y.end(), 0.0);
            for (int k = parity; k < filter.length(); k += 2) {
                const double h = filter.lowPass[k];
                const double g = filter.highPass[k];
                const auto q = static_cast<std::size_t>(k / 2);
                const std::size_t first = std::max(begin, q);
                const std::size_t last = std::min(end, q + low.size());
                for (std::size_t m = first; m < last; ++m)
                    y[m - begin] += h * low[m - q] + g * high[m - q];
            }
            for (std::size_t m = begin; m < end; ++m) {
                const std::int64_t position =
                    static_cast<std::int64_t>(2 * m) + parity + where.offset;
                if (position >= 0 && position < n)
                    x[static_cast<std::size_t>(position)] += y[m - begin];
                else if (where.boundary == wshrink::DenoiseBoundary::periodic)
                    x[where.index(position)] += y[m - begin];
            }
        }
    }
}

inline wshrink::DecimatedBands decimatedForward(std::span<const double> signal,
                                                const wshrink::WaveletFilter& filter, int levels,
                                                wshrink::DenoiseBoundary boundary) {
    wshrink::DecimatedBands bands;
    std::span<const double> x = signal;
    for (int j = 0; j < levels; ++j) {
        bands.inputLength.push_back(x.size());
        const LevelGeometry where = geometry(x.size(), filter.length(), boundary);
        bands.held.push_back(where.inputLength < x.size() ? std::optional(x.back()) : std::nullopt);
        std::vector<double> low, high;
        analyse(x, where, filter, low, high);
        bands.detail.push_back(std::move(high));
        bands.approximation = std::move(low);
        x = bands.approximation;
    }
    if (levels < 1)
        bands.approximation.assign(signal.begin(), signal.end());
    return bands;
}

inline std::vector<double> decimatedInverse(const wshrink::DecimatedBands& bands,
                                            const wshrink::WaveletFilter& filter,
                                            wshrink::DenoiseBoundary boundary) {
    const std::size_t longest = bands.inputLength.empty() ? 0 : bands.inputLength[0];
    std::vector<double> x = bands.approximation, up;
    x.reserve(longest);
    up.reserve(longest);
    for (std::size_t j = bands.detail.size(); j-- > 0;) {
        const LevelGeometry where = geometry(bands.inputLength[j], filter.length(), boundary);
        up.assign(bands.inputLength[j], 0.0);
        synthesise(x, bands.detail[j], where, filter, up);
        if (bands.held[j])
            up.back() = *bands.held[j];
        std::swap(x, up);
    }
    return x;
}

} // namespace reference
