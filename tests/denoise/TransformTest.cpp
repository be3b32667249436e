/*
 * Checks the decimated and stationary transforms against their defining sums, written out as plain
 * loops. The helpers compute one analysis or synthesis level at a time, and the tests chain them,
 * feeding each level's low-pass output to the next, and compare for exact equality. Round trips
 * from signal to bands and back are held to a small tolerance instead, as rounding keeps them from
 * being exact. The last test goes through the denoiser and ties the two transforms together: the
 * stationary one must match the decimated one averaged over all cyclic shifts.
 */
#include "denoise/DecimatedTransform.h"
#include "denoise/StationaryTransform.h"
#include "tests/denoise/DenoiseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace wshrink;

namespace {

// The samples a decimated window reads, straight from the contract's index formulas.
double extended(const std::vector<double>& x, std::int64_t t, std::size_t m,
                DenoiseBoundary boundary) {
    // The periodic case wraps at m, the even part of the length, so with 7 samples m is 6 and
    // index 7 reads sample 1. The last sample of an odd signal is never read.
    const auto n = static_cast<std::int64_t>(boundary == DenoiseBoundary::periodic ? m : x.size());
    if (boundary == DenoiseBoundary::periodic)
        return x[static_cast<std::size_t>(((t % n) + n) % n)];
    // The mirrored signal repeats every 2n samples. With n = 4, t = -1 gives r = 7 and reads
    // sample 0, and t = 4 gives r = 4 and reads sample 3, so the end samples appear twice. The
    // remainder also serves filters much longer than the signal, which run through several mirror
    // images.
    std::int64_t r = ((t % (2 * n)) + 2 * n) % (2 * n);
    return x[static_cast<std::size_t>(r < n ? r : 2 * n - 1 - r)];
}

// One analysis level, coefficient after coefficient, each sum over k in order.
void literalLevel(const std::vector<double>& x, const WaveletFilter& f, DenoiseBoundary boundary,
                  std::vector<double>& low, std::vector<double>& high) {
    // With the symmetric boundary there are more than half as many coefficients as samples,
    // because windows overhang both ends. For 7 samples and 4 taps count is 5 and offset -2: the
    // windows start at -2, 0, 2, 4 and 6, and the last reads samples 6 to 9. The periodic boundary
    // gives exactly m / 2.
    const int taps = f.length();
    const std::size_t m = boundary == DenoiseBoundary::periodic ? x.size() / 2 * 2 : x.size();
    const std::size_t count =
        boundary == DenoiseBoundary::periodic ? m / 2 : (x.size() + taps - 1) / 2;
    const std::int64_t offset = boundary == DenoiseBoundary::periodic ? 0 : 2 - taps;
    low.assign(count, 0.0);
    high.assign(count, 0.0);
    for (std::size_t i = 0; i < count; ++i)
        for (int k = 0; k < taps; ++k) {
            // The position is made signed before the negative offset is added, as the first
            // symmetric windows start before sample 0.
            const double v =
                extended(x, static_cast<std::int64_t>(2 * i) + offset + k, m, boundary);
            low[i] += f.lowPass[k] * v;
            high[i] += f.highPass[k] * v;
        }
}

struct LengthClass {
    const char* name;
    std::size_t n;
};

// Short, odd and uneven lengths are where wrapping, mirroring and the leftover sample matter; with
// 2 or 7 samples a long filter covers the signal several times over.
const LengthClass lengths[] = {
    {"two samples", 2},     {"odd, shorter than most filters", 7},
    {"power of two", 64},   {"even, not a power of two", 100},
    {"odd and long", 1001},
};

const DenoiseBoundary boundaries[] = {DenoiseBoundary::periodic, DenoiseBoundary::symmetric};

// Only the wavelet is set, so the same depth is used for both boundaries.
int deepest(std::size_t n, const std::string& wavelet) {
    DenoiseOptions options;
    options.wavelet = wavelet;
    return maxDenoiseLevels(n, options);
}

TEST(DecimatedTransformTest, ReconstructsEverySignalForEveryWaveletBoundaryAndLength) {
    for (const std::string& name : WaveletFilter::names()) {
        const WaveletFilter f = WaveletFilter::named(name);
        for (const LengthClass& length : lengths) {
            const std::vector<double> x = gaussianNoise(length.n, 1.0, length.n);
            for (const DenoiseBoundary boundary : boundaries) {
                SCOPED_TRACE(name + ", " + length.name + ", " + std::string(nameOf(boundary)));
                const int levels = deepest(length.n, name);
                // With the periodic boundary, an odd input leaves its last sample outside the
                // sums; the bands carry it in held, which is how the inverse can still return the
                // full length.
                const DecimatedBands bands = DecimatedTransform::forward(x, f, levels, boundary);
                ASSERT_EQ(bands.detail.size(), static_cast<std::size_t>(levels));
                const std::vector<double> y = DecimatedTransform::inverse(bands, f, boundary);
                ASSERT_EQ(y.size(), x.size());
                for (std::size_t i = 0; i < x.size(); ++i)
                    ASSERT_NEAR(y[i], x[i], 1e-9) << "sample " << i;
            }
        }
    }
}

// Runs check(filter, name, length, boundary) for filters of every family, short and long, with
// every boundary and length class.
template <typename Check> void forLiteralCases(Check check) {
    // The trace stays in scope while check runs, so its failures name the case. An ASSERT inside a
    // check returns from that check only, and the next case still runs.
    for (const char* name : {"haar", "db3", "sym8", "coif2", "db30"}) {
        const WaveletFilter f = WaveletFilter::named(name);
        for (const LengthClass& length : lengths)
            for (const DenoiseBoundary boundary : boundaries) {
                SCOPED_TRACE(std::string(name) + ", " + length.name + ", " +
                             std::string(nameOf(boundary)));
                check(f, name, length, boundary);
            }
    }
}

TEST(DecimatedTransformTest, EveryLevelIsTheLiteralSumToTheBit) {
    forLiteralCases([](const WaveletFilter& f, const char* name, const LengthClass& length,
                       DenoiseBoundary boundary) {
        // x is the input of the current level: each round replaces it by the low-pass output, so
        // after the loop it is the coarsest approximation.
        std::vector<double> x = gaussianNoise(length.n, 1.0, 7);
        const DecimatedBands bands =
            DecimatedTransform::forward(x, f, deepest(length.n, name), boundary);
        for (std::size_t j = 0; j < bands.detail.size(); ++j) {
            std::vector<double> low, high;
            literalLevel(x, f, boundary, low, high);
            ASSERT_EQ(high, bands.detail[j]) << "level " << j + 1;
            x = low;
        }
        EXPECT_EQ(x, bands.approximation);
    });
}

// One synthesis level of an input of n samples, entry after entry: window entry t = 2i + k sums
// h[k] a[i] + g[k] d[i] over k rising, then lands on its position (wrapped or dropped), t rising.
std::vector<double> literalInverseLevel(const std::vector<double>& low,
                                        const std::vector<double>& high, std::size_t n,
                                        const WaveletFilter& f, DenoiseBoundary boundary) {
    const int taps = f.length();
    const bool periodic = boundary == DenoiseBoundary::periodic;
    // An odd periodic length again uses only its even part, so the last element of the result
    // stays 0 here and the caller fills it in.
    const auto m = static_cast<std::int64_t>(periodic ? n / 2 * 2 : n);
    const std::int64_t offset = periodic ? 0 : 2 - taps;
    std::vector<double> x(n, 0.0);
    // The largest t is 2 (count - 1) + taps - 1, and entries is one more. With 5 coefficients and
    // 4 taps there are 12 entries, which land on positions -2 to 9; for 7 samples only 0 to 6 are
    // kept.
    const auto entries = static_cast<std::int64_t>(2 * low.size()) + taps - 2;
    for (std::int64_t t = 0; t < entries; ++t) {
        double y = 0.0;
        for (int k = 0; k < taps; ++k) {
            // Coefficient i reaches entry t through tap k = t - 2i, so t - k must be even, not
            // negative and within the band.
            const std::int64_t twice = t - k;
            if (twice < 0 || twice % 2 != 0 || twice / 2 >= static_cast<std::int64_t>(low.size()))
                continue;
            const auto i = static_cast<std::size_t>(twice / 2);
            // The low-pass and high-pass products are added to each other first and then to y.
            // Adding them to y one by one could round differently and break the exact comparison.
            y += f.lowPass[k] * low[i] + f.highPass[k] * high[i];
        }
        const std::int64_t position = t + offset;
        // Entries that wrap add to a position already visited: for 6 samples and 4 taps, t = 6 and
        // 7 go to 0 and 1. With the symmetric boundary the entries outside the signal are
        // discarded.
        if (position >= 0 && position < m)
            x[static_cast<std::size_t>(position)] += y;
        else if (periodic)
            x[static_cast<std::size_t>(((position % m) + m) % m)] += y;
    }
    return x;
}

TEST(DecimatedTransformTest, TheInverseIsTheLiteralSumToTheBit) {
    forLiteralCases([](const WaveletFilter& f, const char*, const LengthClass& length,
                       DenoiseBoundary boundary) {
        const std::vector<double> x = gaussianNoise(length.n, 1.0, 13);
        DecimatedBands bands = DecimatedTransform::forward(x, f, 1, boundary);
        // Coefficients no forward transform gives, as a denoiser leaves them.
        for (double& d : bands.detail[0])
            d = d > 0.5 ? d : 0.0;
        std::vector<double> expected =
            literalInverseLevel(bands.approximation, bands.detail[0], length.n, f, boundary);
        // The sample held back from an odd periodic input is copied in as it is, not summed.
        if (bands.held[0])
            expected.back() = *bands.held[0];
        EXPECT_EQ(DecimatedTransform::inverse(bands, f, boundary), expected);
    });
}

TEST(StationaryTransformTest, IsTheLiteralSumToTheBitAndReconstructsAnyLength) {
    for (const char* name : {"haar", "db4", "sym8", "coif1"}) {
        const WaveletFilter f = WaveletFilter::named(name);
        // The filters have unit energy, so after the division by sqrt(2) each has one half and the
        // pair has 1. That is why the inverse below can add both branches without a further
        // factor.
        std::vector<double> h(f.lowPass), g(f.highPass);
        for (double& t : h)
            t /= std::sqrt(2.0);
        for (double& t : g)
            t /= std::sqrt(2.0);
        // One set of bands serves every length in turn, longer and shorter, as a caller keeps it.
        StationaryBands bands;
        for (const std::size_t n : {64ul, 1ul, 5ul, 12ul, 100ul}) {
            SCOPED_TRACE(std::string(name) + ", N " + std::to_string(n));
            const std::vector<double> x = gaussianNoise(n, 1.0, 11);
            const int levels = 4;
            StationaryTransform::forward(x, f, levels, bands);
            std::vector<double> v = x;
            std::size_t spacing = 1;
            // The signal is not halved from level to level; the taps are spread instead, 1, 2, 4
            // and 8 samples apart. For the short lengths the spread filter wraps around several
            // times, and for N = 1 every tap reads the one sample.
            for (int j = 0; j < levels; ++j, spacing *= 2) {
                std::vector<double> low(n, 0.0), high(n, 0.0);
                for (std::size_t i = 0; i < n; ++i)
                    for (int k = 0; k < f.length(); ++k) {
                        low[i] += h[k] * v[(i + spacing * k) % n];
                        high[i] += g[k] * v[(i + spacing * k) % n];
                    }
                ASSERT_EQ(high, std::vector<double>(bands.detail[j].begin(), bands.detail[j].end()))
                    << "level " << j + 1;
                v = low;
            }
            EXPECT_EQ(v,
                      std::vector<double>(bands.approximation.begin(), bands.approximation.end()));

            // The inverse, literally: k rising, the low-pass term before the high-pass one.
            for (int j = levels; j-- > 0;) {
                // v starts as the approximation, and j runs from 3 down to 0, so the widest
                // spacing is undone first.
                const std::size_t s = std::size_t{1} << j;
                std::vector<double> up(n, 0.0);
                for (std::size_t i = 0; i < n; ++i)
                    for (int k = 0; k < f.length(); ++k) {
                        // This is (i - s k) mod n in unsigned arithmetic: the added n s k is a
                        // multiple of n large enough to avoid going below 0. With n = 5, i = 1, s
                        // = 2 and k = 3 it is (1 + 30 - 6) % 5 = 0.
                        const std::size_t at = (i + n * s * k - s * k) % n;
                        up[i] += h[k] * v[at];
                        up[i] += g[k] * bands.detail[j][at];
                    }
                v = up;
            }
            // Starts with the wrong size and stale values, so the inverse has to set both the
            // length and every sample.
            std::vector<double> restored(3, 7.0);
            StationaryTransform::inverse(bands, f, restored);
            EXPECT_EQ(v, restored);
            for (std::size_t i = 0; i < n; ++i)
                EXPECT_NEAR(v[i], x[i], 1e-10);
        }
    }
}

// With thresholds that do not depend on the shift (a given noise level and the universal
// rule), the stationary denoiser is the mean of the decimated one over all N cyclic shifts.
TEST(StationaryTransformTest, EqualsLiteralCycleSpinningOverAllShifts) {
    // Both lengths are multiples of 2^3, so the three decimated levels halve evenly: 48, 24, 12,
    // 6.
    for (const char* name : {"haar", "db2", "sym4"})
        for (const std::size_t n : {32ul, 48ul})
            for (const DenoiseThresholding function :
                 {DenoiseThresholding::hard, DenoiseThresholding::soft,
                  DenoiseThresholding::garrote}) {
                SCOPED_TRACE(std::string(name) + ", N " + std::to_string(n) + ", " +
                             std::string(nameOf(function)));
                std::vector<double> y = heavisine(n);
                const std::vector<double> noise = gaussianNoise(n, 0.4, 3);
                for (std::size_t i = 0; i < n; ++i)
                    y[i] += noise[i];
                DenoiseOptions options;
                options.wavelet = name;
                options.levels = 3;
                options.noise = DenoiseNoise::given;
                options.sigma = 0.4;
                options.rule = DenoiseRule::universal;
                options.thresholding = function;
                options.shifts = DenoiseOptions::allShifts;
                const DenoiseResult stationary = denoise(y, options);
                // Only the number of shifts differs between the two calls. The results come from
                // sums taken in a different order, so they agree within 1e-12 and not exactly.
                options.shifts = static_cast<int>(n);
                const DenoiseResult spun = denoise(y, options);
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_NEAR(stationary.samples[i], spun.samples[i], 1e-12) << "sample " << i;
            }
}

} // namespace
