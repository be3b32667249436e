#include "denoise/SureLet.h"

#include <cmath>

namespace {

constexpr double negligible = 1e-9;

double kernel(double v) {
    return std::exp(-v * v / 12.0);
}

} // namespace

SureLet::SureLet(std::span<const double> band, double noiseUnit) : unit(noiseUnit) {
    double vv = 0.0, vve = 0.0, vvee = 0.0, slope = 0.0;
    for (const double x : band) {
        const double v = x / unit;
        const double e = kernel(v);
        vv += v * v;
        vve += v * v * e;
        vvee += v * v * e * e;
        slope += e * (1.0 - v * v / 6.0);
    }
    const double n = static_cast<double>(band.size());
    const double c1 = vv - n, c2 = vve - slope;
    const double det = vv * vvee - vve * vve;
    if (vvee > negligible * vv && det > negligible * vv * vvee) {
        a1 = (c1 * vvee - vve * c2) / det;
        a2 = (vv * c2 - vve * c1) / det;
    } else if (vv > 0.0) {
        // No value near the noise level: the kernel term carries nothing and is left out.
        a1 = c1 / vv;
    }
    degrees = a1 * n + a2 * slope;
}

double SureLet::operator()(double x) const {
    const double v = x / unit;
    return unit * v * (a1 + a2 * kernel(v));
}
