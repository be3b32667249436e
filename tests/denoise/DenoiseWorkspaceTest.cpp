#include "denoise/DenoiseWorkspace.h"
#include "denoise/Denoise.h"
#include "tests/denoise/DenoiseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(DenoiseWorkspaceTest, ThreadsGiveTheBitsOfOneThreadSignalAfterSignal) {
    DenoiseWorkspace one, four(4);
    EXPECT_EQ(four.threads(), 4);
    // Long enough that every level's steps and the shrinking are shared out.
    for (const std::size_t n : {100003ul, 77ul, 1ul << 17}) {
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
        }
    }
}

} // namespace
