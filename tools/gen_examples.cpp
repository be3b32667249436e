// Writes the four classic test signals of wavelet denoising (Donoho and Johnstone, "Ideal spatial
// adaptation by wavelet shrinkage", 1994) into a directory, each clean and with Gaussian noise, in
// the sample-file format. The noise comes from a fixed seed through a generator of our own, so the
// files are the same on every machine; the tests check that this program reproduces examples/.
//
// Usage: gen_examples DIRECTORY

#include "series/WSeries.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

using namespace wshrink;

namespace {

constexpr int sampleCount = 2048;
constexpr double noiseDecibels = 10.0;

// Positions of the jumps of Blocks and of the peaks of Bumps.
constexpr double positions[] = {0.1, 0.13, 0.15, 0.23, 0.25, 0.40, 0.44, 0.65, 0.76, 0.78, 0.81};

double sign(double x) {
    return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0;
}

double blocks(double t) {
    constexpr double heights[] = {4, -5, 3, -4, 5, -4.2, 2.1, 4.3, -3.1, 2.1, -4.2};
    double f = 0.0;
    for (int j = 0; j < 11; ++j)
        f += heights[j] * (1.0 + sign(t - positions[j])) / 2.0;
    return f;
}

double bumps(double t) {
    constexpr double heights[] = {4, 5, 3, 4, 5, 4.2, 2.1, 4.3, 3.1, 5.1, 4.2};
    constexpr double widths[] = {0.005, 0.005, 0.006, 0.01,  0.01, 0.03,
                                 0.01,  0.01,  0.005, 0.008, 0.005};
    double f = 0.0;
    for (int j = 0; j < 11; ++j) {
        // Squared twice rather than std::pow, whose last bit may differ between math libraries.
        const double q = 1.0 + std::fabs((t - positions[j]) / widths[j]);
        f += heights[j] / ((q * q) * (q * q));
    }
    return f;
}

double heaviSine(double t) {
    return 4.0 * std::sin(4.0 * std::numbers::pi * t) - sign(t - 0.3) - sign(0.72 - t);
}

double doppler(double t) {
    constexpr double eps = 0.05;
    return std::sqrt(t * (1.0 - t)) * std::sin(2.0 * std::numbers::pi * (1.0 + eps) / (t + eps));
}

// SplitMix64 for the uniform numbers and the Box-Muller transform for the normal ones: both are
// spelled out here because the standard library's distributions differ between implementations.
class NormalNoise {
public:
    explicit NormalNoise(std::uint64_t seed) : state(seed) {}

    double next() {
        if (hasSpare) {
            hasSpare = false;
            return spare;
        }
        const double radius = std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * std::numbers::pi * uniform();
        spare = radius * std::sin(angle);
        hasSpare = true;
        return radius * std::cos(angle);
    }

private:
    // Uniform on (0, 1], so that the logarithm is finite.
    double uniform() {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>((z >> 11) + 1) * 0x1.0p-53;
    }

    std::uint64_t state;
    double spare = 0.0;
    bool hasSpare = false;
};

struct Signal {
    const char* name;
    double (*formula)(double);
    std::uint64_t seed;
};

// Samples at t = (i + 1) / n, i = 0 .. n - 1, the grid of the original paper's figures.
void sample(const Signal& signal, WSeries& clean) {
    for (int i = 0; i < clean.length; ++i)
        clean.data[i] = signal.formula(static_cast<double>(i + 1) / sampleCount);
}

// Adds noise whose standard deviation puts the mean power of the clean signal noiseDecibels above
// that of the noise.
void addNoise(const WSeries& clean, std::uint64_t seed, WSeries& noisy) {
    double power = 0.0;
    for (int i = 0; i < clean.length; ++i)
        power += clean.data[i] * clean.data[i];
    const double deviation = std::sqrt(power / clean.length / std::pow(10.0, noiseDecibels / 10.0));
    NormalNoise noise(seed);
    for (int i = 0; i < clean.length; ++i)
        noisy.data[i] = clean.data[i] + deviation * noise.next();
}

void write(WSeries& series, const std::string& fileName) {
    series.DumpASCII(fileName.c_str(), 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_examples DIRECTORY\n");
        return 2;
    }
    const std::string directory = std::string(argv[1]) + "/";
    const Signal signals[] = {{"blocks", blocks, 1},
                              {"bumps", bumps, 2},
                              {"heavisine", heaviSine, 3},
                              {"doppler", doppler, 4}};
    for (const Signal& signal : signals) {
        WSeries clean(sampleCount);
        WSeries noisy(sampleCount);
        sample(signal, clean);
        addNoise(clean, signal.seed, noisy);
        write(clean, directory + signal.name + ".txt");
        write(noisy, directory + signal.name + "-noisy.txt");
    }
    return 0;
}
