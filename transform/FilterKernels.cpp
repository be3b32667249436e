#include "transform/FilterKernels.h"

#include <cstring>

namespace {

// may_alias: the sources are read as vectors straight from arrays of double.
template <int Width> struct Lanes;
template <> struct Lanes<2> { typedef double Vector __attribute__((vector_size(16), may_alias)); };
template <> struct Lanes<4> { typedef double Vector __attribute__((vector_size(32), may_alias)); };

// Blocks of Rows vectors keep enough independent add chains in flight to hide the add latency;
// each lane is one output whose terms are added strictly in order.
template <int Width, int Rows>
[[gnu::always_inline]] inline void correlateLanes(double* out, long long count, const double* coef,
                                                  const double* const* src, int terms) {
    typedef typename Lanes<Width>::Vector Vector;
    constexpr long long block = static_cast<long long>(Width) * Rows;
    long long u = 0;
    for (; u + block <= count; u += block) {
        Vector sum[Rows];
#pragma GCC unroll 16
        for (int r = 0; r < Rows; ++r)
            sum[r] = Vector{};
        for (int t = 0; t < terms; ++t) {
            Vector c;
            std::memcpy(&c, coef + t * FilterKernels::coefficientCopies, sizeof c);
            // Aligned loads, which SSE2 can fold into its multiplies.
            const Vector* x = reinterpret_cast<const Vector*>(src[t] + u);
            for (int r = 0; r < Rows; ++r)
                sum[r] += c * x[r];
        }
        // Row by row, so that the sums go straight from registers to out.
#pragma GCC unroll 16
        for (int r = 0; r < Rows; ++r)
            std::memcpy(out + u + r * Width, &sum[r], sizeof sum[r]);
    }
    for (; u + Width <= count; u += Width) {
        Vector sum{};
        for (int t = 0; t < terms; ++t) {
            Vector x;
            std::memcpy(&x, src[t] + u, sizeof x);
            sum += coef[t * FilterKernels::coefficientCopies] * x;
        }
        std::memcpy(out + u, &sum, sizeof sum);
    }
    for (; u < count; ++u) {
        double sum = 0.0;
        for (int t = 0; t < terms; ++t)
            sum += coef[t * FilterKernels::coefficientCopies] * src[t][u];
        out[u] = sum;
    }
}

void correlateBaseline(double* out, long long count, const double* coef, const double* const* src,
                       int terms) {
    correlateLanes<2, 8>(out, count, coef, src, terms);
}

[[gnu::target("avx2")]] void correlateAvx2(double* out, long long count, const double* coef,
                                           const double* const* src, int terms) {
    correlateLanes<4, 8>(out, count, coef, src, terms);
}

FilterKernels::Isa bestIsa() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? FilterKernels::Isa::Avx2 : FilterKernels::Isa::Baseline;
}

FilterKernels::Isa& current() {
    static FilterKernels::Isa isa = bestIsa();
    return isa;
}

} // namespace

bool FilterKernels::supported(Isa isa) {
    return isa == Isa::Baseline || bestIsa() == Isa::Avx2;
}

FilterKernels::Isa FilterKernels::active() {
    return current();
}

FilterKernels::Isa FilterKernels::select(Isa isa) {
    if (supported(isa))
        current() = isa;
    return current();
}

int FilterKernels::lanes() {
    return current() == Isa::Avx2 ? 4 : 2;
}

void FilterKernels::correlate(double* out, long long count, const double* coef,
                              const double* const* src, int terms) {
    if (current() == Isa::Avx2)
        correlateAvx2(out, count, coef, src, terms);
    else
        correlateBaseline(out, count, coef, src, terms);
}
