/*
 * Checks the stationary pass with the symmetric boundary against plain reference code that works
 * on the doubled signal, x followed by its mirror image. One group of helpers compares the bands
 * and the inverse of single windows, another compares whole denoiser results with a step-by-step
 * denoiser written out here, and a last test compares runs cut into windows of several sizes.
 * Results are compared for equality and not within a tolerance, so the order of the floating-point
 * operations in the tested code matters. The first two tests switch the selected instruction set
 * as they go and put the best one back at the end.
 */
#include "denoise/Denoise.h"
#include "denoise/DenoiseWorkspace.h"
#include "denoise/NoiseLevel.h"
#include "denoise/StationaryTransform.h"
#include "denoise/SureLet.h"
#include "denoise/ThresholdFunction.h"
#include "denoise/ThresholdRules.h"
#include "filters/WaveletFilter.h"
#include "parallel/WorkerPool.h"
#include "tests/denoise/DenoiseTestSupport.h"
#include "tests/support/ReferenceDenoiseTransform.h"
#include "transform/InstructionSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using namespace wshrink;

// The symmetric boundary's stationary pass over the signal's own outputs against the literal
// transform of the whole period (x followed by x reversed), bands and denoiser alike.
namespace {

// The mirror repeats the end samples: (1 2 3) becomes (1 2 3 3 2 1), so the result has 2N values
// and continues smoothly into itself when read cyclically.
std::vector<double> period(const std::vector<double>& x) {
    std::vector<double> out = x;
    out.insert(out.end(), x.rbegin(), x.rend());
    return out;
}

std::vector<double> noisy(std::size_t n, double sigma, std::uint64_t seed) {
    std::vector<double> y = heavisine(n);
    const std::vector<double> noise = gaussianNoise(n, sigma, seed);
    for (std::size_t i = 0; i < n; ++i)
        y[i] += noise[i];
    return y;
}

// Position p of a band of the period, p taken cyclically.
double at(const BandValues& band, long long p) {
    // The size is made signed first, so that a negative p stays negative until m is added. With m
    // = 14, p = -1 gives (-1 + 14) % 14 = 13, the last value.
    const auto m = static_cast<long long>(band.size());
    return band[static_cast<std::size_t>((p % m + m) % m)];
}

// A change of every band value that depends on the value alone, so that the window's bands and
// the period's change alike.
double cut(double x) {
    return std::fabs(x) > 0.3 ? x : 0.0;
}

// Describes a range of outputs independently of the signal's length; checkWindows turns the shares
// into sample indices, with end exclusive.
struct Window {
    const char* name;
    double first, end; // shares of N
};

// Equal shares ask for an empty range, which checkWindows widens to one sample, so both ends of
// the signal are tried with the smallest window there is.
const Window windows[] = {
    {"the whole signal", 0.0, 1.0},
    {"the first sample", 0.0, 0.0},
    {"a middle part", 0.3, 0.55},
    {"the last sample", 1.0, 1.0},
};

// For each wavelet, length and depth the reference bands and inverse are computed once, then every
// window is compared with the matching stretch of them, without a pool and with one. A failed
// ASSERT leaves this function, so the remaining cases of that instruction set are skipped.
void checkWindows(const char* isa) {
    WorkerPool three(3);
    // Shared by all the cases, so forwardWindow has to cope with bands left over from a longer or
    // shorter window, and with values already cut.
    StationaryBands window;
    for (const char* name : {"haar", "db4", "sym6", "coif5"})
        for (const std::size_t n : {7ul, 100ul, 1001ul, 3001ul}) {
            DenoiseOptions options;
            options.wavelet = name;
            const WaveletFilter f = WaveletFilter::named(name);
            const std::vector<double> x = noisy(n, 0.5, n);
            const int deepest = maxDenoiseLevels(n, options);
            // The depths may coincide: where deepest is 3 or less, the second and third are the
            // same.
            for (const int levels : {1, std::min(3, deepest), deepest}) {
                StationaryBands whole;
                reference::stationaryForward(period(x), f, levels, whole);
                // The untouched bands stay in whole for checking the forward pass; the cut copy
                // feeds only the reference inverse.
                StationaryBands changed = whole;
                for (double& v : changed.approximation)
                    v = cut(v);
                for (BandValues& band : changed.detail)
                    std::transform(band.begin(), band.end(), band.begin(), cut);
                std::vector<double> rebuilt;
                reference::stationaryInverse(changed, f, rebuilt);
                for (const Window& part : windows)
                    for (WorkerPool* pool : {static_cast<WorkerPool*>(nullptr), &three}) {
                        // With N = 100 the middle part is samples 30 to 54. With N = 7 it is 2.1
                        // to 3.85, truncated to sample 2 alone. A first share of 1.0 would give
                        // index N, so it is held at N - 1, and end is at least first + 1, so no
                        // window is empty.
                        const auto last = static_cast<long long>(n) - 1;
                        const auto first = std::min(
                            last, static_cast<long long>(part.first * static_cast<double>(n)));
                        const long long end = std::max(
                            first + 1, static_cast<long long>(part.end * static_cast<double>(n)));
                        SCOPED_TRACE(std::string(isa) + ", " + name + ", N " + std::to_string(n) +
                                     ", " + std::to_string(levels) + " levels, " + part.name +
                                     (pool ? ", 3 threads" : ""));
                        StationaryTransform::forwardWindow(x, f, levels, first, end, window, pool);
                        for (int j = 1; j <= levels; ++j) {
                            // Band j starts reach(j) positions before the window, because the
                            // inverse needs earlier coefficients to build the first output. The
                            // origin is negative for windows near the start, and at() then wraps
                            // it to the tail of the period, which holds the mirrored samples.
                            const long long origin =
                                first - StationaryTransform::reach(j, f.length(),
                                                                   StationaryTransform::unbounded);
                            BandValues& band = window.detail[j - 1];
                            ASSERT_EQ(band.size(), static_cast<std::size_t>(end - origin));
                            for (std::size_t i = 0; i < band.size(); ++i)
                                ASSERT_EQ(band[i], at(whole.detail[j - 1],
                                                      origin + static_cast<long long>(i)))
                                    << "level " << j << ", value " << i;
                            // Cut in place only after the comparison above, because inverseWindow
                            // reads these same bands. The cut matches the one made to changed, so
                            // the inverse is tried on coefficients that are no longer a plain
                            // transform of x.
                            std::transform(band.begin(), band.end(), band.begin(), cut);
                        }
                        // The approximation begins where the deepest detail band does, so it uses
                        // the reach of the last level.
                        const long long top =
                            first - StationaryTransform::reach(levels, f.length(),
                                                               StationaryTransform::unbounded);
                        for (std::size_t i = 0; i < window.approximation.size(); ++i)
                            ASSERT_EQ(window.approximation[i],
                                      at(whole.approximation, top + static_cast<long long>(i)))
                                << "approximation value " << i;
                        std::transform(window.approximation.begin(), window.approximation.end(),
                                       window.approximation.begin(), cut);
                        // The length of out tells the inverse how many samples to build. The
                        // filler 9.0 makes a sample left unwritten, or added to instead of set,
                        // show up as a mismatch.
                        std::vector<double> out(static_cast<std::size_t>(end - first), 9.0);
                        StationaryTransform::inverseWindow(window, f, out, pool);
                        for (std::size_t i = 0; i < out.size(); ++i)
                            ASSERT_EQ(out[i], rebuilt[static_cast<std::size_t>(first) + i])
                                << "sample " << i;
                    }
            }
        }
}

TEST(StationaryPassTest, TheWindowsBandsAndInverseAreThePeriodsToTheBit) {
    for (const InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        // The selection outlives the call, so it is made before each round of checks and the best
        // set is restored after the loop for the tests that run later.
        InstructionSet::select(isa);
        checkWindows(InstructionSet::name(isa));
    }
    InstructionSet::select(InstructionSet::best());
}

// The denoiser as its header states it, literally: the period's bands, sigma from the finest
// band's shift 0 (or given), each band's statistics over its first N coefficients, every
// coefficient shrunk, the inverse's first N samples.
struct Literal {
    // The degrees hold one entry per level, finest first, in the order the loop over j appends
    // them.
    std::vector<double> samples, degrees;
};

// Needs at least one level when the noise is estimated, since sigma then comes from the finest
// band. Statistics use the first N coefficients of each band, but the shrinking covers all 2N,
// because the inverse reads the mirrored half too.
Literal literalDenoiser(const std::vector<double>& x, const DenoiseOptions& options, int levels) {
    const WaveletFilter f = WaveletFilter::named(options.wavelet);
    const std::size_t n = x.size();
    StationaryBands bands;
    reference::stationaryForward(period(x), f, levels, bands);
    double sigma = options.sigma;
    if (options.noise == DenoiseNoise::mad) {
        std::vector<double> shiftZero;
        // Every second value of the finest band is one of its two shifts, N values out of 2N.
        // Dividing by sqrt(2) / 2 undoes the scale of level 1, so the deviation comes out in the
        // units of the signal's noise.
        for (std::size_t i = 0; i < bands.detail[0].size(); i += 2)
            shiftZero.push_back(bands.detail[0][i] / (std::sqrt(2.0) / 2));
        sigma = medianAbsoluteDeviation(shiftZero);
    }
    Literal out;
    for (int j = 1; j <= levels; ++j) {
        BandValues& band = bands.detail[static_cast<std::size_t>(j - 1)];
        // The noise in band j has deviation sigma times 2^(-j/2): 0.7071, 0.5, 0.3536 and 0.25 for
        // levels 1 to 4. The whole powers of two go through ldexp, which adds no rounding.
        const double scale = std::ldexp(j % 2 ? std::sqrt(2.0) / 2 : 1.0, -(j / 2));
        const double unit = sigma * scale;
        // A band of the period interleaves 2^j shifts, at most 2N of them, and count is half the
        // rounded-up length of one shift. For N = 1001 and j = 3 that is 2009 / 8 = 251, halved to
        // 125. At j = 11 there are 2002 phases of one value each, and the half, 0, is raised to 1.
        const std::size_t phases = std::min(std::size_t{1} << j, 2 * n);
        const std::size_t count = std::max<std::size_t>(1, (2 * n + phases - 1) / phases / 2);
        // A view and not a copy: whatever is measured over kept has to be measured before the
        // loops below overwrite the band.
        const std::span<const double> kept(band.data(), n);
        double degrees = 0.0;
        if (options.rule == DenoiseRule::sureLet) {
            const SureLet let(kept, unit);
            degrees = let.divergence();
            for (double& v : band)
                v = let(v);
        } else {
            // Without a chosen function, minimax shrinks softly and the other threshold rules cut
            // hard.
            const DenoiseThresholding function = options.thresholding.value_or(
                options.rule == DenoiseRule::minimax ? DenoiseThresholding::soft
                                                     : DenoiseThresholding::hard);
            // A given threshold takes precedence over the rule. Either way t is in the units of
            // the signal and is scaled to the band: 0.7 becomes 0.35 at level 2.
            const double t = options.threshold ? *options.threshold
                             : options.rule == DenoiseRule::minimax
                                 ? ThresholdRules::minimax(sigma, n)
                                 : ThresholdRules::universal(sigma, n);
            const double threshold = t * scale;
            std::size_t above = 0, nearCut = 0;
            for (const double v : kept) {
                // The degrees sum the derivative of the shrinking function. For garrote, v - t^2 /
                // v, it is 1 + t^2 / v^2 above the threshold: 1.25 for v = 4 and t = 2. For soft
                // and hard it is 1 there, so the count of values above is enough.
                if (std::fabs(v) > threshold) {
                    ++above;
                    if (function == DenoiseThresholding::garrote)
                        degrees += 1.0 + threshold * threshold / (v * v);
                }
                nearCut += std::fabs(std::fabs(v) - threshold) <= 0.5 * unit ? 1 : 0;
            }
            if (function != DenoiseThresholding::garrote)
                degrees = static_cast<double>(above);
            // Hard thresholding jumps by the threshold at the cut, which its derivative misses.
            // The jump is weighted by the density of values there, estimated from those within
            // half a unit on either side: two such values with threshold 3 and unit 1 add 6.
            if (function == DenoiseThresholding::hard)
                degrees += threshold * static_cast<double>(nearCut) / unit;
            for (double& v : band)
                v = thresholded(function, v, threshold);
        }
        // The sum ran over N overlapping coefficients; this reduces it to the count that a single
        // shift holds, 125 / 1001 of it in the example above.
        out.degrees.push_back(degrees * static_cast<double>(count) / static_cast<double>(n));
    }
    // The inverse gives the whole period; its second half, the mirror image, is dropped.
    reference::stationaryInverse(bands, f, out.samples);
    out.samples.resize(n);
    return out;
}

// An empty thresholding or threshold leaves the choice to the rule.
struct Method {
    const char* name;
    DenoiseRule rule;
    std::optional<DenoiseThresholding> thresholding;
    std::optional<double> threshold;
};

const Method methods[] = {
    {"universal hard", DenoiseRule::universal, DenoiseThresholding::hard, {}},
    {"universal soft", DenoiseRule::universal, DenoiseThresholding::soft, {}},
    {"universal garrote", DenoiseRule::universal, DenoiseThresholding::garrote, {}},
    {"minimax", DenoiseRule::minimax, {}, {}},
    {"SURE-LET", DenoiseRule::sureLet, {}, {}},
    {"a given threshold", DenoiseRule::universal, {}, 0.7},
};

// The fields not set here keep their defaults, and the literal denoiser takes its wavelet from the
// same options. Sigma is set for both kinds of noise, but the literal denoiser replaces it when
// the noise is estimated.
DenoiseOptions optionsOf(const Method& method, DenoiseNoise noise) {
    DenoiseOptions options;
    options.rule = method.rule;
    options.thresholding = method.thresholding;
    options.threshold = method.threshold;
    options.noise = noise;
    options.sigma = 0.4;
    return options;
}

// Lengths whose pass computes the period's bands (64, and 1001 at full depth) and those whose
// pass computes the signal's window (1001 at 3 levels, 3001), so both agree with the literal one.
void checkDenoiser(const char* isa) {
    // Both workspaces serve every case in turn, so nothing left from an earlier length, depth or
    // method may change a result.
    DenoiseWorkspace one, four(4);
    for (const std::size_t n : {64ul, 1001ul, 3001ul}) {
        const std::vector<double> y = noisy(n, 0.4, 9);
        for (const std::optional<int> levels : {std::optional<int>(3), std::optional<int>()})
            for (const Method& method : methods)
                for (const DenoiseNoise noise : {DenoiseNoise::given, DenoiseNoise::mad}) {
                    DenoiseOptions options = optionsOf(method, noise);
                    options.levels = levels;
                    SCOPED_TRACE(std::string(isa) + ", " + method.name + ", " +
                                 std::string(nameOf(noise)) + ", N " + std::to_string(n) + ", " +
                                 (levels ? "3 levels" : "full depth"));
                    // The literal denoiser needs a definite depth, so an empty levels option is
                    // resolved here, while denoise is left to resolve it by itself.
                    const int depth = levels.value_or(autoDenoiseLevels(n, options));
                    const Literal literal = literalDenoiser(y, options, depth);
                    for (DenoiseWorkspace* workspace : {&one, &four}) {
                        const DenoiseResult result = denoise(y, options, *workspace);
                        EXPECT_EQ(result.samples, literal.samples);
                        EXPECT_EQ(result.degrees, literal.degrees);
                    }
                }
    }
}

TEST(StationaryPassTest, TheSymmetricDenoiserIsTheLiteralOneOverThePeriod) {
    for (const InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        InstructionSet::select(isa);
        checkDenoiser(InstructionSet::name(isa));
    }
    InstructionSet::select(InstructionSet::best());
}

// A long signal's pass runs a window of outputs at a time (rules fitted on real sums over a first
// pass): every window size gives the bits of one window.
TEST(StationaryPassTest, WindowsOfAnySizeGiveTheBitsOfOne) {
    // whole keeps its own windowOutputs throughout; it gives the reference results and the value
    // that is put back after each run.
    DenoiseWorkspace whole, fourThreads(4);
    for (const std::size_t n : {3001ul, 20011ul}) {
        const std::vector<double> y = noisy(n, 0.4, 17);
        for (const Method& method : methods)
            for (const DenoiseNoise noise : {DenoiseNoise::given, DenoiseNoise::mad}) {
                DenoiseOptions options = optionsOf(method, noise);
                options.levels = 4;
                options.treatLevels = {{1, 3}};
                const DenoiseResult one = denoise(y, options, whole);
                // The sizes fit the lengths unevenly: 3001 is 3 x 1000 + 1 and also 1501 + 1500,
                // while 4096 is larger than the shorter signal altogether.
                for (const std::size_t outputs : {1000ul, 1501ul, 4096ul})
                    for (DenoiseWorkspace* workspace :
                         {static_cast<DenoiseWorkspace*>(nullptr), &fourThreads}) {
                        SCOPED_TRACE(std::string(method.name) + ", " + std::string(nameOf(noise)) +
                                     ", N " + std::to_string(n) + ", windows of " +
                                     std::to_string(outputs) + (workspace ? ", 4 threads" : ""));
                        // A null entry stands for a fresh workspace built for this run alone; the
                        // other entry is reused, with its threads, from run to run.
                        DenoiseWorkspace single;
                        DenoiseWorkspace& used = workspace ? *workspace : single;
                        used.windowOutputs = outputs;
                        const DenoiseResult windowed = denoise(y, options, used);
                        used.windowOutputs = whole.windowOutputs;
                        EXPECT_EQ(windowed.samples, one.samples);
                        EXPECT_EQ(windowed.degrees, one.degrees);
                        // Sigma is compared as well, since an estimate gathered from several
                        // windows must equal the one taken from a single window.
                        EXPECT_EQ(windowed.sigma, one.sigma);
                    }
            }
    }
}

} // namespace
