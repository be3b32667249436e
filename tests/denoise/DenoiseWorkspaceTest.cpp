#include "denoise/DenoiseWorkspace.h"
#include "denoise/DecimatedTransform.h"
#include "denoise/Denoise.h"
#include "filters/WaveletFilter.h"
#include "tests/denoise/DenoiseTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

using namespace wshrink;

// A workspace with threads gives the bits of denoise() without one, for each kind of transform
// and rule, and serves signal after signal of other lengths.
namespace {

struct Method {
    const char* name;
    int shifts;
    DenoiseBoundary boundary;
    DenoiseRule rule;
};

const Method methods[] = {
    {"stationary, symmetric, universal", DenoiseOptions::allShifts, DenoiseBoundary::symmetric,
     DenoiseRule::universal},
    {"stationary, periodic, block", DenoiseOptions::allShifts, DenoiseBoundary::periodic,
     DenoiseRule::block},
    {"decimated, periodic, sure", 1, DenoiseBoundary::periodic, DenoiseRule::sure},
    {"decimated, symmetric, ebayes", 1, DenoiseBoundary::symmetric, DenoiseRule::ebayes},
    {"cycle spinning, 3 shifts, bayes", 3, DenoiseBoundary::symmetric, DenoiseRule::bayes},
};

std::vector<std::uint64_t> bitsOf(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (const double x : values)
        bits.push_back(std::bit_cast<std::uint64_t>(x));
    return bits;
}

TEST(DenoiseWorkspaceTest, ThreadsGiveTheBitsOfOneThreadSignalAfterSignal) {
    DenoiseWorkspace one, four(4);
    EXPECT_EQ(four.threads(), 4);
    // Long enough that every level's steps and the shrinking are shared out.
    // 300007 samples: windows of the symmetric stationary pass on threads at once.
    for (const std::size_t n : {100003ul, 77ul, 1ul << 17, 300007ul}) {
        std::vector<double> y = heavisine(n);
        const std::vector<double> noise = gaussianNoise(n, 0.5, 21);
        for (std::size_t i = 0; i < n; ++i)
            y[i] += noise[i];
        for (const Method& method : methods) {
            SCOPED_TRACE(std::string(method.name) + ", N " + std::to_string(n));
            DenoiseOptions options;
            options.shifts = method.shifts;
            options.boundary = method.boundary;
            options.rule = method.rule;
            const DenoiseResult plain = denoise(y, options);
            const DenoiseResult alone = denoise(y, options, one);
            const DenoiseResult shared = denoise(y, options, four);
            EXPECT_EQ(alone.samples, plain.samples);
            EXPECT_EQ(shared.samples, plain.samples);
            EXPECT_EQ(shared.sigma, plain.sigma);
            EXPECT_EQ(shared.threshold, plain.threshold);
            EXPECT_EQ(bitsOf(shared.degrees), bitsOf(plain.degrees)); // NaN for some rules
        }
    }
}

// The degrees of freedom of each pointwise function, counted in parts on four threads, are the
// literal sum of f'(x) over the band in index order (decimated bands: the estimate's units).
TEST(DenoiseWorkspaceTest, TheDivergenceOnThreadsIsTheLiteralSumInIndexOrder) {
    const std::size_t n = 1 << 18;
    std::vector<double> y = heavisine(n);
    const std::vector<double> noise = gaussianNoise(n, 0.5, 5);
    for (std::size_t i = 0; i < n; ++i)
        y[i] += noise[i];
    DenoiseWorkspace four(4);
    for (const DenoiseThresholding function :
         {DenoiseThresholding::hard, DenoiseThresholding::soft, DenoiseThresholding::garrote}) {
        SCOPED_TRACE(std::string(nameOf(function)));
        DenoiseOptions options;
        options.shifts = 1;
        options.boundary = DenoiseBoundary::periodic;
        options.rule = DenoiseRule::universal;
        options.noise = DenoiseNoise::levelMad;
        options.thresholding = function;
        options.levels = 4;
        const DenoiseResult result = denoise(y, options, four);
        const DecimatedBands bands = DecimatedTransform::forward(
            y, WaveletFilter::named(options.wavelet), 4, DenoiseBoundary::periodic);
        for (std::size_t j = 0; j < bands.detail.size(); ++j) {
            const double cut = result.threshold[j], unit = result.sigma[j];
            double degrees = 0.0, nearCut = 0.0;
            for (const double x : bands.detail[j]) {
                const double magnitude = std::fabs(x);
                if (magnitude > cut)
                    degrees +=
                        function == DenoiseThresholding::garrote ? 1.0 + cut * cut / (x * x) : 1.0;
                if (std::fabs(magnitude - cut) <= 0.5 * unit)
                    nearCut += 1.0;
            }
            if (function == DenoiseThresholding::hard)
                degrees += cut * nearCut / unit;
            EXPECT_EQ(result.degrees[j], degrees) << "level " << j + 1;
        }
    }
}

} // namespace
