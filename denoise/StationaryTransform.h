#pragma once

#include "denoise/BandValues.h"
#include "filters/WaveletFilter.h"
#include "transform/FilterStep.h"

#include <functional>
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
// The half-sample symmetric boundary's transform is that of one period of x~, x followed by x
// reversed (2N samples). Of it, the signal's outputs [first, end) need, the reach
// R_j = (2^j - 1)(L - 1) as reach() counts it:
//   W_j at [first - R_j, end) and V_J at [first - R_J, end)      (what the inverse reads)
//   V_j at [first - R_J, end + R_J - R_j) for j < J               (what the levels above read)
// and no more; positions outside [0, 2N) are those of the periodic x~, so every value computed
// equals, to the bit, the periodic transform's at the same position mod 2N (its terms and order
// are the same). forwardWindow and inverseWindow compute just that: about N + 2 R_J outputs a
// level in place of 2N, and a window of outputs at a time, where a long signal needs it.
//
// The functions throw nothing but std::bad_alloc, which passes through.
//
// The bands and the inverse's output are the caller's, so that a caller denoising signal after
// signal keeps their memory: fresh vectors for every level of every signal cost more than the
// arithmetic once many threads take and give back memory at the same time.
struct StationaryBands {
    // detail[j - 1] = W_j: N coefficients each, or where forwardWindow computes them.
    std::vector<BandValues> detail;
    BandValues approximation;    // V_J
    BandValues scratch;          // the transforms' working level, no meaning between calls
    FilterStep::Workspace steps; // the steps' buffers, no meaning between calls
    std::vector<FilterStep::Workspace> parts; // the same for each part run at the same time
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
    // The symmetric boundary's transform of signal (N >= 1 samples) where outputs [first, end)
    // need it, 0 <= first < end <= N: bands.detail[j - 1][i] = W_j at position first - R_j + i
    // (end - first + R_j values), bands.approximation[i] = V_J at first - R_J + i (end - first +
    // R_J values), with R_j = reach(j, L, unbounded). The same bits as forward() over the
    // period at those positions.
    // A visitor, where given, sees each run of a detail band's values as soon as they are
    // computed, on the thread that computed them, and may change them: level j, the run's first
    // index in bands.detail[j - 1], the run. Runs do not overlap and together cover the band once;
    // their order across threads is not fixed.
    using BandVisitor = std::function<void(int level, long long first, std::span<double> run)>;
    static void forwardWindow(std::span<const double> signal, const WaveletFilter& filter,
                              int levels, long long first, long long end, StationaryBands& bands,
                              WorkerPool* pool = nullptr, const BandVisitor* visit = nullptr);
    // The outputs [first, end) of the window's bands (forwardWindow's layout) into out, which
    // holds end - first samples; the same bits as inverse(). Works in bands.scratch and in
    // bands.approximation, which then hold no meaning.
    static void inverseWindow(StationaryBands& bands, const WaveletFilter& filter,
                              std::span<double> out, WorkerPool* pool = nullptr);
    // W_1[2i] of the symmetric boundary's period, i = 0 .. N-1: the finest band of shift 0.
    static void finestShiftZero(std::span<const double> signal, const WaveletFilter& filter,
                                std::vector<double>& out, WorkerPool* pool = nullptr);
    // A length past every series': reach(level, taps, unbounded) is (2^level - 1)(taps - 1).
    static constexpr long long unbounded = 1LL << 62;
    // (2^level - 1)(taps - 1), at most n: how far before the first rebuilt output the inverse
    // reads level `level`'s bands.
    static long long reach(int level, int taps, long long n);
};

} // namespace wshrink
