/*
 * Computes a wavelet transform in place on a vector with plain loops, as a yardstick for tests.
 * forward and inverse walk the levels and their nodes; forwardStep splits one node into two bands
 * of half its length, and inverseStep merges them again. Nodes lie interleaved: coefficient k of
 * node a at level l sits at nodeOffset(l, a) + k * 2^l.
 */
#pragma once

#include <vector>

// The transform written as literally as possible: a modulo per term, separate temporaries, the
// sums in their fixed order. The engine's fast steps must agree with it to the bit.
namespace reference {

// % keeps the sign of p, hence the added m: mod(-1, 8) goes through -1 and 7 to 7, so an index
// before the node wraps to its end.
inline long long mod(long long p, long long m) {
    return ((p % m) + m) % m;
}

// Reverses the low b bits of a and ignores the higher ones: nodeOffset(3, 6) turns 110 into 011,
// which is 3.
inline long long nodeOffset(int b, long long a) {
    long long r = 0;
    for (int i = 0; i < b; ++i)
        if ((a >> i) & 1)
            r += 1LL << (b - 1 - i);
    return r;
}

inline void forwardStep(std::vector<double>& w, const std::vector<double>& h, int l, long long a) {
    const long long L = static_cast<long long>(h.size()), hl = L / 2;
    // An odd node leaves out its last coefficient: 100 values at l = 2 give half = 12 and M = 24,
    // so position 96 is not touched.
    const long long half = static_cast<long long>(w.size()) >> (l + 1), M = 2 * half;
    const long long off = nodeOffset(l, a), step = 1LL << l;
    std::vector<double> x(M), lo(half), hi(half);
    for (long long k = 0; k < M; ++k)
        x[k] = w[off + k * step];
    for (long long i = 0; i < half; ++i) {
        double s = 0, t = 0;
        for (long long j = 0; j < L; ++j)
            s += h[j] * x[mod(2 * i + 1 - hl + j, M)];
        for (long long j = 0; j < L; ++j)
            t += (j % 2 == 0 ? -1.0 : 1.0) * h[j] * x[mod(2 * i + hl - j, M)];
        lo[i] = s;
        hi[i] = t;
    }
    for (long long i = 0; i < half; ++i) {
        // nodeOffset(l + 1, 2 * a) equals off and the odd child adds step, so the two bands
        // alternate within the parent's own positions.
        w[nodeOffset(l + 1, 2 * a) + i * 2 * step] = lo[i];
        w[nodeOffset(l + 1, 2 * a + 1) + i * 2 * step] = hi[i];
    }
}

inline void inverseStep(std::vector<double>& w, const std::vector<double>& h, int l, long long a) {
    const long long L = static_cast<long long>(h.size()), hl = L / 2;
    const long long half = static_cast<long long>(w.size()) >> (l + 1), M = 2 * half;
    const long long off = nodeOffset(l, a), step = 1LL << l;
    std::vector<double> lo(half), hi(half), y(M);
    for (long long i = 0; i < half; ++i) {
        lo[i] = w[nodeOffset(l + 1, 2 * a) + i * 2 * step];
        hi[i] = w[nodeOffset(l + 1, 2 * a + 1) + i * 2 * step];
    }
    auto g = [&](long long k) { return (k % 2 == 0 ? 1.0 : -1.0) * h[L - 1 - k]; };
    for (long long n = 0; n < M; ++n) {
        double s = 0;
        for (long long k = 0; k < L; ++k)
            if (mod(n + hl - 1 - k, 2) == 0)
                s += h[k] * lo[mod((n + hl - 1 - k) / 2, half)];
        // k runs down because g reverses h: the terms are added from h[0] upwards, and another
        // order could round differently.
        for (long long k = L - 1; k >= 0; --k)
            if (mod(n + hl - 1 - k, 2) == 0)
                s += g(k) * hi[mod((n + hl - 1 - k) / 2, half)];
        y[n] = s;
    }
    for (long long n = 0; n < M; ++n)
        w[off + n * step] = y[n];
}

inline int maxLevels(long long n, long long taps) {
    int levels = 0;
    for (; n >= taps; n >>= 1)
        ++levels;
    return levels;
}

// Runs `levels` forward levels from depth 0 (levels must not exceed maxLevels).
inline void forward(std::vector<double>& w, const std::vector<double>& h, bool packet, int levels) {
    for (int l = 0; l < levels; ++l)
        for (long long a = 0; a < (packet ? 1LL << l : 1); ++a)
            forwardStep(w, h, l, a);
}

inline void inverse(std::vector<double>& w, const std::vector<double>& h, bool packet, int levels) {
    // Deepest level first, since each level's bands are the nodes that the level below it
    // rebuilds.
    for (int l = levels - 1; l >= 0; --l)
        for (long long a = 0; a < (packet ? 1LL << l : 1); ++a)
            inverseStep(w, h, l, a);
}

} // namespace reference
