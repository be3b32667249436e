#pragma once

#include "transform/InstructionSet.h"

#include <cstring>

namespace wshrink {

// The inner loop of the filter steps: many outputs at once, each its own sum in a fixed term order.
//
// correlate<Width>() computes, for u < count, with c[t] the coefficient of term t,
//   out[u] = (((0.0 + c[0] * src[0][u]) + c[1] * src[1][u]) + ...) + c[T-1] * src[T-1][u]
// correlate<Width, 2>() reads every other vector of each source instead: entry u of a source is
// src[t][2 Width (u / Width) + u % Width], the even rows of a buffer of rows of Width doubles;
// correlate<Width, 1, 2>() writes out's even rows in the same way.
// with every product and sum rounded on its own (no fused multiply-add), so the result is the
// same to the bit whatever the vector width and the instruction set that runs it. Outputs are
// vectorised, never the terms. out and every src[t] must be aligned to Width doubles; term t's
// coefficient comes repeated, coef[t * InstructionSet::coefficientCopies + k] for k < Width, so
// that a whole vector of it is one load.
//
// The template is written once in GNU vector types; InstructionSet compiles it for each
// instruction set (SSE2 or NEON for two lanes, AVX2 for four, AVX-512 for eight).
class FilterKernels {
public:
    // may_alias: the sources are read as vectors straight from arrays of double. (A struct, as
    // GCC drops vector_size from an alias template.)
    template <int Width> struct Lanes {
        typedef double Vector __attribute__((vector_size(Width * sizeof(double)), may_alias));
    };

    template <int Width, int SourceRows = 1, int OutputRows = 1>
    [[gnu::always_inline]] static inline void correlate(double* out, long long count,
                                                        const double* coef,
                                                        const double* const* src, int terms) {
        sums<Width, SourceRows, OutputRows, false, false>(out, count, coef, src, terms);
    }

    // As correlate<Width>(), for out and sources at any address (FilterStep reads a series at
    // every shift, so most of its sources lie between vectors). With Paired, the terms come in
    // pairs that are added to each other before they join the sum:
    //   out[u] = ((0.0 + (c[0] src[0][u] + c[1] src[1][u])) + (c[2] src[2][u] + c[3] src[3][u]))
    //            + ...,   terms even.
    template <int Width, bool Paired>
    [[gnu::always_inline]] static inline void sumTerms(double* out, long long count,
                                                       const double* coef, const double* const* src,
                                                       int terms) {
        sums<Width, 1, 1, true, Paired>(out, count, coef, src, terms);
    }

    // Two channels of the same sources at once, each as sumTerms<Width, false>() computes it
    // with its own coefficients: out0 with coef0, out1 with coef1. Each source is loaded once
    // for both.
    template <int Width>
    [[gnu::always_inline]] static inline void
    sumTwoChannels(double* out0, double* out1, long long count, const double* coef0,
                   const double* coef1, const double* const* src, int terms);

private:
    template <int Width, int Rows>
    [[gnu::always_inline]] static inline void
    twoChannelRows(double* out0, double* out1, long long u, const double* coef0,
                   const double* coef1, const double* const* src, int terms);

    template <int Width, int SourceRows, int OutputRows, bool Unaligned, bool Paired>
    [[gnu::always_inline]] static inline void sums(double* out, long long count, const double* coef,
                                                   const double* const* src, int terms);

    // out's rows u .. u + Rows Width - 1, as sums() computes them.
    template <int Width, int SourceRows, int OutputRows, bool Unaligned, bool Paired, int Rows>
    [[gnu::always_inline]] static inline void sumRows(double* out, long long u, const double* coef,
                                                      const double* const* src, int terms);

    // Blocks of this many vectors keep enough independent add chains in flight to hide the add
    // latency; each lane is one output whose terms are added strictly in order.
    static constexpr int rows = 8;
    static constexpr int copies = InstructionSet::coefficientCopies;
};

template <int Width, int SourceRows, int OutputRows, bool Unaligned, bool Paired>
inline void FilterKernels::sums(double* out, long long count, const double* coef,
                                const double* const* src, int terms) {
    static_assert(Width <= copies, "a coefficient vector must fit its copies");
    constexpr long long block = static_cast<long long>(Width) * rows;
    long long u = 0;
    for (; u + block <= count; u += block)
        sumRows<Width, SourceRows, OutputRows, Unaligned, Paired, rows>(out, u, coef, src, terms);
    // The whole vectors left, in blocks of 4, 2 and 1: a single vector's sum is one chain of
    // dependent adds, and a small node's outputs are mostly such leftovers.
    static_assert(rows <= 8, "the leftovers must fit blocks of 4, 2 and 1");
    if (u + 4 * Width <= count) {
        sumRows<Width, SourceRows, OutputRows, Unaligned, Paired, 4>(out, u, coef, src, terms);
        u += 4 * Width;
    }
    if (u + 2 * Width <= count) {
        sumRows<Width, SourceRows, OutputRows, Unaligned, Paired, 2>(out, u, coef, src, terms);
        u += 2 * Width;
    }
    if (u + Width <= count) {
        sumRows<Width, SourceRows, OutputRows, Unaligned, Paired, 1>(out, u, coef, src, terms);
        u += Width;
    }
    for (; u < count; ++u) {
        const long long at = (u - u % Width) * SourceRows + u % Width;
        double sum = 0.0;
        if constexpr (Paired) {
            for (int t = 0; t < terms; t += 2)
                sum += coef[t * copies] * src[t][at] + coef[(t + 1) * copies] * src[t + 1][at];
        } else {
            for (int t = 0; t < terms; ++t)
                sum += coef[t * copies] * src[t][at];
        }
        out[(u - u % Width) * OutputRows + u % Width] = sum;
    }
}

template <int Width, int SourceRows, int OutputRows, bool Unaligned, bool Paired, int Rows>
inline void FilterKernels::sumRows(double* out, long long u, const double* coef,
                                   const double* const* src, int terms) {
    typedef typename Lanes<Width>::Vector V;
    static_assert(sizeof(V) == Width * sizeof(double));
    V sum[Rows];
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r)
        sum[r] = V{};
    if constexpr (Paired) {
        for (int t = 0; t < terms; t += 2) {
            V c0, c1;
            std::memcpy(&c0, coef + t * copies, sizeof c0);
            std::memcpy(&c1, coef + (t + 1) * copies, sizeof c1);
#pragma GCC unroll 16
            for (int r = 0; r < Rows; ++r) {
                V x0, x1;
                std::memcpy(&x0, src[t] + u + r * Width, sizeof x0);
                std::memcpy(&x1, src[t + 1] + u + r * Width, sizeof x1);
                sum[r] += c0 * x0 + c1 * x1;
            }
        }
    } else if constexpr (Unaligned) {
        for (int t = 0; t < terms; ++t) {
            V c;
            std::memcpy(&c, coef + t * copies, sizeof c);
#pragma GCC unroll 16
            for (int r = 0; r < Rows; ++r) {
                V x;
                std::memcpy(&x, src[t] + u + r * Width, sizeof x);
                sum[r] += c * x;
            }
        }
    } else {
        for (int t = 0; t < terms; ++t) {
            V c;
            std::memcpy(&c, coef + t * copies, sizeof c);
            // Aligned loads, which the multiplies can take straight from memory.
            const V* x = reinterpret_cast<const V*>(src[t] + u * SourceRows);
#pragma GCC unroll 16
            for (int r = 0; r < Rows; ++r)
                sum[r] += c * x[r * SourceRows];
        }
    }
    // Row by row, so that the sums go straight from registers to out.
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r)
        std::memcpy(out + (u + r * Width) * OutputRows, &sum[r], sizeof sum[r]);
}

template <int Width>
inline void FilterKernels::sumTwoChannels(double* out0, double* out1, long long count,
                                          const double* coef0, const double* coef1,
                                          const double* const* src, int terms) {
    // Half the rows of one channel's blocks each: the two channels' sums take the registers.
    constexpr int twoRows = rows / 2;
    constexpr long long block = static_cast<long long>(Width) * twoRows;
    long long u = 0;
    for (; u + block <= count; u += block)
        twoChannelRows<Width, twoRows>(out0, out1, u, coef0, coef1, src, terms);
    if (u + 2 * Width <= count) {
        twoChannelRows<Width, 2>(out0, out1, u, coef0, coef1, src, terms);
        u += 2 * Width;
    }
    if (u + Width <= count) {
        twoChannelRows<Width, 1>(out0, out1, u, coef0, coef1, src, terms);
        u += Width;
    }
    for (; u < count; ++u) {
        double sum0 = 0.0, sum1 = 0.0;
        for (int t = 0; t < terms; ++t) {
            sum0 += coef0[t * copies] * src[t][u];
            sum1 += coef1[t * copies] * src[t][u];
        }
        out0[u] = sum0;
        out1[u] = sum1;
    }
}

template <int Width, int Rows>
inline void FilterKernels::twoChannelRows(double* out0, double* out1, long long u,
                                          const double* coef0, const double* coef1,
                                          const double* const* src, int terms) {
    typedef typename Lanes<Width>::Vector V;
    V sum0[Rows], sum1[Rows];
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r)
        sum0[r] = sum1[r] = V{};
    for (int t = 0; t < terms; ++t) {
        V c0, c1;
        std::memcpy(&c0, coef0 + t * copies, sizeof c0);
        std::memcpy(&c1, coef1 + t * copies, sizeof c1);
#pragma GCC unroll 16
        for (int r = 0; r < Rows; ++r) {
            V x;
            std::memcpy(&x, src[t] + u + r * Width, sizeof x);
            sum0[r] += c0 * x;
            sum1[r] += c1 * x;
        }
    }
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r) {
        std::memcpy(out0 + u + r * Width, &sum0[r], sizeof sum0[r]);
        std::memcpy(out1 + u + r * Width, &sum1[r], sizeof sum1[r]);
    }
}

} // namespace wshrink
