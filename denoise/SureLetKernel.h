#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace wshrink {

// SURE-LET's shrinkage (denoise/SureLet.h) of values x in noise units u, with its kernel
// e(v) = exp(-v^2 / 12):
//
//   v = x / u,   theta(x) = u v (b1 (1 - e(v)) + b2 e(v))
//   a = max(-v^2 / 12, -708)
//   k = 32 a / ln 2 rounded to the nearest integer (adding and taking away 1.5 * 2^52)
//   r = (a - k c_hi) - k c_lo     c_hi + c_lo = ln 2 / 32, k c_hi exact; |r| <= ln 2 / 64
//   e = 2^floor(k / 32) * T[k mod 32] * sum_{n=0..6} r^n / n!    (Horner's rule from r^6 down)
//
// with T[j] = 2^(j / 32) rounded to the nearest double. The series' remainder lies below 1e-17
// of its sum, so e is within a few units in the last place of exp(a); 2^floor(k / 32) stays a
// normal number, so e >= exp(-708) where exp would give less or 0 (for |v| > 92, where the
// kernel weighs less than the last bit of any shrunk value). Written once in GNU vector types of
// Width lanes and for one value, the same operations in the same order, so every width gives the
// same bits; InstructionSet compiles shrink<Width> for each instruction set. By hand: libm's exp,
// a call for every coefficient, took half of the SURE-LET denoiser's time, and the processor
// chooses among its code paths, which need not agree in the last bit.
// The helpers pass vectors by value: inlined into the one function compiled for each instruction
// set, so no call between functions of different instruction sets passes them (which is what
// GCC's -Wpsabi warns of).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
class SureLetKernel {
public:
    // (A struct, as GCC drops vector_size from an alias template.)
    template <int Width> struct Lanes {
        typedef double Vector __attribute__((vector_size(Width * sizeof(double))));
        typedef long long Bits __attribute__((vector_size(Width * sizeof(long long))));
    };

    // Vectors go by reference: one passed by value between functions compiled for different
    // instruction sets would change the ABI (GCC's -Wpsabi).
    static double at(double v) {
        double e;
        kernel<1>(v, e);
        return e;
    }
    template <int Width>
    static void at(const typename Lanes<Width>::Vector& v, typename Lanes<Width>::Vector& e) {
        kernel<Width>(v, e);
    }

    static double shrunk(double x, double unit, double b1, double b2) {
        shrunkOf<1>(x, unit, b1, b2);
        return x;
    }
    // x[i] = theta(x[i]) for i < count, Width values at a time, the rest one at a time.
    template <int Width>
    [[gnu::always_inline]] static inline void shrink(double* x, long long count, double unit,
                                                     double b1, double b2) {
        using Vector = typename Lanes<Width>::Vector;
        long long i = 0;
        for (; i + Width <= count; i += Width) {
            Vector v;
            std::memcpy(&v, x + i, sizeof v);
            shrunkOf<Width>(v, unit, b1, b2);
            std::memcpy(x + i, &v, sizeof v);
        }
        for (; i < count; ++i)
            x[i] = shrunk(x[i], unit, b1, b2);
    }

private:
    template <int Width> struct Types {
        using Real = typename Lanes<Width>::Vector;
        using Integer = typename Lanes<Width>::Bits;
    };
    // Width 1 stands for one double.
    template <int Width>
    using Real = std::conditional_t<Width == 1, double, typename Types<Width>::Real>;
    template <int Width>
    using Integer = std::conditional_t<Width == 1, long long, typename Types<Width>::Integer>;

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

    // out = T[k mod 32] lane by lane.
    template <int Width>
    [[gnu::always_inline]] static inline void tableAt(const Integer<Width>& k, Real<Width>& out) {
        if constexpr (Width == 1) {
            out = table[static_cast<std::size_t>(k & 31)];
        } else {
            for (int lane = 0; lane < Width; ++lane)
                out[lane] = table[static_cast<std::size_t>(k[lane] & 31)];
        }
    }

    template <int Width>
    [[gnu::always_inline]] static inline void kernel(const Real<Width>& v, Real<Width>& e) {
        const Real<Width> square = -(v * v) / 12.0;
        const Real<Width> a = square < -708.0 ? Real<Width>{} - 708.0 : square;
        const Real<Width> shifted = a * stepsPerUnit + shifter;
        const Real<Width> k = shifted - shifter;
        const Real<Width> r = (a - k * stepHigh) - k * stepLow;
        Real<Width> sum = Real<Width>{} + inverseFactorials[terms];
        for (int n = terms - 1; n >= 0; --n)
            sum = sum * r + inverseFactorials[static_cast<std::size_t>(n)];
        Integer<Width> steps;
        std::memcpy(&steps, &shifted, sizeof steps);
        steps = steps - shifterBits;
        const Integer<Width> powerBits = ((steps >> 5) + 1023) << 52;
        Real<Width> power, entry;
        std::memcpy(&power, &powerBits, sizeof power);
        tableAt<Width>(steps, entry);
        e = sum * entry * power;
    }

    // x = theta(x).
    template <int Width>
    [[gnu::always_inline]] static inline void shrunkOf(Real<Width>& x, double unit, double b1,
                                                       double b2) {
        const Real<Width> v = x / unit;
        Real<Width> e;
        kernel<Width>(v, e);
        x = unit * v * (b1 * (1.0 - e) + b2 * e);
    }
};

} // namespace wshrink
