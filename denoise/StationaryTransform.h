#pragma once

#include "filters/WaveletFilter.h"
#include "transform/FilterStep.h"

#include <span>
#include <vector>

namespace wshrink {

// The stationary (undecimated, maximal-overlap) periodic wavelet transform of J levels, for any
// length N >= 1. With h~ = h / sqrt(2), g~ = g / sqrt(2), V_0 = x and s = 2^(j-1):
//   V_j[n] = sum_k h~[k] V_(j-1)[(n + s k) mod N],   W_j[n] the same with g~,   k = 0 .. L-1
//   inverse V_(j-1)[n] = sum_k h~[k] V_j[(n - s k) mod N] + g~[k] W_j[(n - s k) mod N]
// The inverse is exact for every N as |H~|^2 + |G~|^2 = 1 at every frequency. For N a multiple
// of 2^J, the decimated periodic transform of x shifted cyclically by r (x[(n + r) mod N]) has
// the level-j detail coefficients 2^(j/2) W_j[r + 2^j i]; so thresholding W_j at t 2^(-j/2) and
// inverting gives the mean over all N shifts of the decimated denoiser with thresholds t.
// Every sum starts at 0 and runs k rising (the inverse's low-pass term of k before its
// high-pass one), so the transform is reproducible to the bit. Each level is one FilterStep at
// step 1 with spacing s; a pool shares its blocks out (the same bits for any thread count).
//
// The bands and the inverse's output are the caller's, so that a caller denoising signal after
// signal keeps their memory: fresh vectors for every level of every signal cost more than the
// arithmetic once many threads take and give back memory at the same time.
struct StationaryBands {
    std::vector<std::vector<double>> detail; // detail[j - 1] = W_j, N coefficients each
    std::vector<double> approximation;       // V_J
    std::vector<double> scratch; // the transforms' working level, no meaning between calls
    FilterStep::Workspace steps; // the steps' buffers, no meaning between calls
};

class StationaryTransform {
public:
    // Fills bands (levels detail bands and the approximation) whatever they held before.
    static void forward(std::span<const double> signal, const WaveletFilter& filter, int levels,
                        StationaryBands& bands, WorkerPool* pool = nullptr);
    // Writes the signal that bands give into out (N samples); works in bands.scratch. With keep
    // >= 0 only out[0 .. keep - 1] is rebuilt (the rest of out holds no meaning), and of the
    // bands of level j only the positions that they need are read: [0, keep) and the
    // reach(j, L, N) positions before it, taken cyclically.
    static void inverse(StationaryBands& bands, const WaveletFilter& filter,
                        std::vector<double>& out, WorkerPool* pool = nullptr, long long keep = -1);
    // (2^level - 1)(taps - 1), at most n: how far before the first rebuilt output the inverse
    // reads level `level`'s bands.
    static long long reach(int level, int taps, long long n);
};

} // namespace wshrink
