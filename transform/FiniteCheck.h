#pragma once

#include <bit>
#include <cstdint>

namespace wshrink {

// Tells non-finite samples with integer adds and ors alone, which vectorise on every x86-64: a
// sample is not finite when its exponent bits are all set, and then only does adding one unit of
// the exponent to them carry into the sign bit. The or of carry() over many samples has the sign
// bit set when one of them is NaN or infinite, so a pass that reads the samples anyway can tell.
struct FiniteCheck {
    static std::uint64_t carry(double x) {
        return (std::bit_cast<std::uint64_t>(x) & exponent) + exponentUnit;
    }
    static bool allFinite(std::uint64_t carries) { return (carries & sign) == 0; }
    // Whether all count samples are finite: eight running ors, so that each vector's or need
    // not wait for the one before.
    static bool all(const double* x, long long count) {
        constexpr int ways = 8;
        std::uint64_t running[ways] = {};
        long long i = 0;
        for (; i + ways <= count; i += ways)
            for (int k = 0; k < ways; ++k)
                running[k] |= carry(x[i + k]);
        std::uint64_t carries = 0;
        for (; i < count; ++i)
            carries |= carry(x[i]);
        for (const std::uint64_t r : running)
            carries |= r;
        return allFinite(carries);
    }
    // Copies count samples and tells whether all of them are finite.
    static bool copy(const double* from, long long count, double* to) {
        std::uint64_t carries = 0;
        for (long long i = 0; i < count; ++i)
            carries |= carry(to[i] = from[i]);
        return allFinite(carries);
    }

private:
    static constexpr std::uint64_t exponent = 0x7ff0000000000000u;
    static constexpr std::uint64_t exponentUnit = 0x0010000000000000u;
    static constexpr std::uint64_t sign = 0x8000000000000000u;
};

} // namespace wshrink
