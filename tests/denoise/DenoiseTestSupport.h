#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Gaussian noise of deviation sigma from a fixed seed: the same numbers on every run.
inline std::vector<double> gaussianNoise(std::size_t n, double sigma, std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    // Box-Muller on the engine's raw bits: std::normal_distribution's algorithm is the library's
    // choice, this one is fixed.
    std::vector<double> out(n);
    const double scale = 1.0 / 18446744073709551616.0;
    for (std::size_t i = 0; i < n; i += 2) {
        const double u1 = (static_cast<double>(engine()) + 1.0) * scale;
        const double u2 = static_cast<double>(engine()) * scale;
        const double r = sigma * std::sqrt(-2.0 * std::log(u1));
        out[i] = r * std::cos(6.283185307179586 * u2);
        if (i + 1 < n)
            out[i + 1] = r * std::sin(6.283185307179586 * u2);
    }
    return out;
}

// 10 log10 of the clean energy over the error energy.
inline double snrDecibels(const std::vector<double>& clean, const std::vector<double>& estimate) {
    double energy = 0.0, error = 0.0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        energy += clean[i] * clean[i];
        error += (clean[i] - estimate[i]) * (clean[i] - estimate[i]);
    }
    return 10.0 * std::log10(energy / error);
}

// HeaviSine on t = i / n: smooth with two jumps.
inline std::vector<double> heavisine(std::size_t n) {
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        out[i] = 4.0 * std::sin(4.0 * 3.141592653589793 * t) - (t > 0.3 ? 1.0 : -1.0) -
                 (0.72 > t ? 1.0 : -1.0);
    }
    return out;
}
