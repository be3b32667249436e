/*
 * Fits two shrinkage weights to a band by minimising a quadratic risk estimate over the unit
 * square, then applies them to single values or whole bands. Both constructors end in fit(), which
 * gathers the quadratic's sums in one pass, compares candidate minima and stores the weights and
 * divergence. The shrinking calls only read that state, with values in the same unit as the fit.
 */
#include "denoise/SureLet.h"

#include "denoise/SureLetKernel.h"
#include "transform/InstructionSet.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wshrink {

namespace {

double kernel(double v) {
    return SureLetKernel::at(v);
}

// b' M b - 2 c' b for the symmetric 2 x 2 M = (m11 m12; m12 m22).
struct Quadratic {
    double m11, m12, m22, c1, c2;

    double at(double b1, double b2) const {
        return m11 * b1 * b1 + 2.0 * m12 * b1 * b2 + m22 * b2 * b2 - 2.0 * (c1 * b1 + c2 * b2);
    }
    // The best b1 in [0, 1] for a fixed b2, and the reverse.
    double firstFor(double b2) const {
        // Zero of the derivative in b1, m11 b1 + m12 b2 = c1; clamping it is exact because the
        // quadratic is convex along the edge.
        return m11 > 0.0 ? std::clamp((c1 - m12 * b2) / m11, 0.0, 1.0) : 0.0;
    }
    double secondFor(double b1) const {
        return m22 > 0.0 ? std::clamp((c2 - m12 * b1) / m22, 0.0, 1.0) : 0.0;
    }
};

} // namespace

// Up to 65536 values give stride 1; 65537 give stride 2, so 32769 are read.
SureLet::SureLet(std::span<const double> band, double noiseUnit) : unit(noiseUnit) {
    fit(band, stride(band.size()), band.size());
}

// The values are already thinned, hence step 1; size serves only to scale the divergence.
SureLet::SureLet(std::span<const double> sampled, double noiseUnit, std::size_t size)
    : unit(noiseUnit) {
    fit(sampled, 1, size);
}

void SureLet::fit(std::span<const double> values, std::size_t step, std::size_t size) {
    Quadratic q{};
    double slopeFar = 0.0, slopeNear = 0.0;
    std::size_t fitted = 0;
    for (std::size_t i = 0; i < values.size(); i += step, ++fitted) {
        const double v = values[i] / unit;
        const double e = kernel(v);
        const double far = v * (1.0 - e), near = v * e;
        const double nearSlope = e * (1.0 - v * v / 6.0);
        q.m11 += far * far;
        q.m12 += far * near;
        q.m22 += near * near;
        q.c1 += v * far;
        q.c2 += v * near;
        slopeFar += 1.0 - nearSlope;
        slopeNear += nearSlope;
    }
    // An all-zero or empty band keeps both weights at 1, the identity, and returns before the
    // division by fitted.
    if (q.m11 + q.m22 == 0.0) {
        degrees = static_cast<double>(size);
        return;
    }
    q.c1 -= slopeFar;
    q.c2 -= slopeNear;
    // The unconstrained minimum where it lies in the square, else the best of the four edges.
    const double det = q.m11 * q.m22 - q.m12 * q.m12;
    // The last slot is for the interior minimum; its negative first weight marks it as empty for
    // the loop below.
    std::array<std::array<double, 2>, 5> candidates = {{
        {0.0, q.secondFor(0.0)},
        {1.0, q.secondFor(1.0)},
        {q.firstFor(0.0), 0.0},
        {q.firstFor(1.0), 1.0},
        {-1.0, -1.0},
    }};
    if (det > 0.0) {
        const double free1 = (q.c1 * q.m22 - q.m12 * q.c2) / det;
        const double free2 = (q.m11 * q.c2 - q.m12 * q.c1) / det;
        if (free1 >= 0.0 && free1 <= 1.0 && free2 >= 0.0 && free2 <= 1.0)
            candidates.back() = {free1, free2};
    }
    double best = INFINITY;
    for (const auto& [first, second] : candidates) {
        if (first < 0.0)
            continue;
        const double value = q.at(first, second);
        if (value < best) {
            best = value;
            b1 = first;
            b2 = second;
        }
    }
    // Scales the sampled sum to the whole band: 200000 values at stride 4 fit 50000, so the factor
    // is 4.
    degrees =
        (b1 * slopeFar + b2 * slopeNear) * static_cast<double>(size) / static_cast<double>(fitted);
}

double SureLet::operator()(double x) const {
    return SureLetKernel::shrunk(x, unit, b1, b2);
}

void SureLet::shrink(std::span<double> band) const {
    InstructionSet::active().sureLetShrink(band.data(), static_cast<long long>(band.size()), unit,
                                           b1, b2);
}

} // namespace wshrink
