#pragma once

// The inner loop of the filter steps: many outputs at once, each its own sum in a fixed term order.
//
// correlate() computes, for u < count, with c[t] the coefficient of term t,
//   out[u] = (((0.0 + c[0] * src[0][u]) + c[1] * src[1][u]) + ...) + c[T-1] * src[T-1][u]
// with every product and sum rounded on its own (no fused multiply-add), so the result is the
// same to the bit whichever instruction set runs it. Outputs are vectorised, never the terms.
//
// The instruction set is chosen once from what the processor supports; select() lets tests and
// benchmarks run the baseline x86-64 path on a machine that has AVX2.
class FilterKernels {
public:
    enum class Isa { Baseline, Avx2 };

    static bool supported(Isa isa);
    static Isa active();
    // Switches to isa if the processor supports it; returns the instruction set now in use.
    static Isa select(Isa isa);

    // Doubles per vector of the active instruction set. out and every src[t] must be aligned to a
    // whole vector (lanes() doubles).
    static int lanes();

    // Each term's coefficient comes repeated coefficientCopies times, coef[t * coefficientCopies
    // + k], so that a whole vector of it is one load.
    static constexpr int coefficientCopies = 4;
    static void correlate(double* out, long long count, const double* coef,
                          const double* const* src, int terms);
};
