#pragma once

#include <array>
#include <bit>
#include <utility>

namespace wshrink {

// SURE-LET's kernel e(v) = exp(-v^2 / 12) (denoise/SureLet.h), for one value or two at a time
// (GNU vector types: SSE2 on x86-64, NEON on aarch64), the same bits both ways:
//
//   a = max(-v^2 / 12, -708)
//   k = 32 a / ln 2 rounded to the nearest integer (adding and taking away 1.5 * 2^52)
//   r = (a - k c_hi) - k c_lo     c_hi + c_lo = ln 2 / 32, k c_hi exact; |r| <= ln 2 / 64
//   e = 2^floor(k / 32) * T[k mod 32] * sum_{n=0..6} r^n / n!    (Horner's rule from r^6 down)
//
// with T[j] = 2^(j / 32) rounded to the nearest double. The series' remainder lies below 1e-17
// of its sum, so e is within a few units in the last place of exp(a); 2^floor(k / 32) stays a
// normal number, so e >= exp(-708) where exp would give less or 0 (for |v| > 92, where the
// kernel weighs less than the last bit of any shrunk value). Written by hand: libm's exp, a call
// for every coefficient, took half of the SURE-LET denoiser's time, and the processor chooses
// among its code paths, which need not agree in the last bit.
class SureLetKernel {
public:
    typedef double Pair __attribute__((vector_size(16)));

    static double at(double v) {
        const Reduced<double> x = reduced(v);
        return x.series * table[x.bits & 31] * power(x.bits);
    }
    static Pair at(Pair v) {
        const Reduced<Pair> x = reduced(v);
        return x.series * Pair{table[x.bits[0] & 31], table[x.bits[1] & 31]} * power(x.bits);
    }

private:
    typedef long long Bits __attribute__((vector_size(16)));

    static long long bitsOf(double x) { return std::bit_cast<long long>(x); }
    static Bits bitsOf(Pair x) { return reinterpret_cast<Bits>(x); }
    static double fromBits(long long x) { return std::bit_cast<double>(x); }
    static Pair fromBits(Bits x) { return reinterpret_cast<Pair>(x); }

    static constexpr int terms = 6;
    static constexpr std::array<double, terms + 1> inverseFactorials = [] {
        std::array<double, terms + 1> c{};
        double factorial = 1.0;
        for (int n = 0; n <= terms; ++n) {
            factorial *= n > 0 ? n : 1;
            c[static_cast<std::size_t>(n)] = 1.0 / factorial;
        }
        return c;
    }();
    static constexpr std::array<double, 32> table = {
        0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
        0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
        0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
        0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
        0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
        0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
        0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
        0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
    };
    static constexpr double shifter = 0x1.8p52;
    static constexpr long long shifterBits = 0x4338000000000000LL;
    static constexpr double stepsPerUnit = 32 / 0x1.62e42fefa39efp-1; // 32 / ln 2
    static constexpr double stepHigh = 0x1.62e42fee00000p-6;
    static constexpr double stepLow = 0x1.a39ef35793c76p-38;

    // k (in the low bits of the shifted sum's bit pattern, k + 1.5 * 2^52) and the series at r.
    template <typename Real> struct Reduced {
        decltype(bitsOf(std::declval<Real>())) bits;
        Real series;
    };

    template <typename Real> static Reduced<Real> reduced(Real v) {
        const Real square = -(v * v) / 12.0;
        const Real a = square < -708.0 ? Real{} - 708.0 : square;
        const Real shifted = a * stepsPerUnit + shifter;
        const Real k = shifted - shifter;
        const Real r = (a - k * stepHigh) - k * stepLow;
        Real sum = Real{} + inverseFactorials[terms];
        for (int n = terms - 1; n >= 0; --n)
            sum = sum * r + inverseFactorials[static_cast<std::size_t>(n)];
        return {bitsOf(shifted) - shifterBits, sum};
    }
    // 2^floor(k / 32).
    static double power(long long k) { return fromBits(((k >> 5) + 1023) << 52); }
    static Pair power(Bits k) { return fromBits(((k >> 5) + 1023) << 52); }
};

} // namespace wshrink
