#pragma once

namespace wshrink {

// Selections without a branch, for tests whose outcome is a coin toss: whether a coefficient of a
// noisy band lies below a threshold. A branch there mispredicts about every other test, and GCC
// turns a plain ?: on doubles into one where it sees fit. Here the compare gives each lane a mask
// of all ones or all zeros, and the value and its mask give x or +0.0: a compare and an and in
// the vector unit (SSE2 on x86-64, NEON on aarch64, through GNU vector types).
class MaskedSelect {
public:
    typedef double Pair __attribute__((vector_size(16)));
    typedef long long Mask __attribute__((vector_size(16)));

    // |x| lane by lane.
    static Pair magnitude(Pair x) { return bitsAnd(x, ~signBit()); }
    // x where the lane's mask is set, +0.0 where not.
    static Pair where(Mask keep, Pair x) { return bitsAnd(x, keep); }
    // All ones in the lanes where |x| < cut, all zeros where not (a NaN lane fails the test).
    static Mask below(Pair x, double cut) { return magnitude(x) < cut; }
    // x where |x| >= threshold, +0.0 where not (a NaN lane fails the test).
    static Pair atOrAbove(Pair x, double threshold) { return where(magnitude(x) >= threshold, x); }

    // x[i * stride] for begin <= i < end kept where its magnitude is at or above threshold and
    // +0.0 where not (a NaN fails the test), two coefficients at a time.
    static void keepAtOrAbove(double* x, long long stride, long long begin, long long end,
                              double threshold) {
        long long i = begin;
        for (; i + 1 < end; i += 2) {
            const Pair kept = atOrAbove(Pair{x[i * stride], x[(i + 1) * stride]}, threshold);
            x[i * stride] = kept[0];
            x[(i + 1) * stride] = kept[1];
        }
        if (i < end)
            x[i * stride] = atOrAbove(Pair{x[i * stride], 0.0}, threshold)[0];
    }

private:
    static Mask signBit() { return Mask{} + (1LL << 63); }
    static Pair bitsAnd(Pair x, Mask m) {
        return reinterpret_cast<Pair>(reinterpret_cast<Mask>(x) & m);
    }
};

} // namespace wshrink
