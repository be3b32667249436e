#pragma once

// The inner loop of the filter steps: many outputs at once, each its own sum in a fixed term order.
//
// correlate() computes, for u < count,
//   out[u] = (((0.0 + coef[0] * src[0][u]) + coef[1] * src[1][u]) + ...) + coef[T-1] * src[T-1][u]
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

    // Doubles per vector of the active instruction set. Callers that lay out each term's source so
    // that neighbouring outputs are this far apart get every load aligned.
    static int lanes();

    static void correlate(double* out, long long count, const double* coef,
                          const double* const* src, int terms);
};
