#include "denoise/AutomaticDenoiser.h"
#include "denoise/Denoise.h"
#include "denoise/DenoiseWorkspace.h"
#include "denoise/NoiseEstimate.h"
#include "denoise/SureLet.h"
#include "denoise/SureLetKernel.h"
#include "tests/denoise/DenoiseTestSupport.h"
#include "transform/InstructionSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace wshrink;

namespace {

constexpr double pi = 3.141592653589793;

std::vector<double> plus(std::vector<double> a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

double squaredError(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

TEST(SureLetTest, KeepsAZeroBandAndStrongCoefficientsAndRemovesPureNoise) {
    const std::vector<double> zeros(64, 0.0);
    const SureLet still(zeros, 1.0);
    EXPECT_EQ(still.farWeight(), 1.0);
    EXPECT_EQ(still.nearWeight(), 1.0);

    // Coefficients of 40 noise deviations pass unchanged (the kernel is exp(-133) there).
    std::vector<double> strong = gaussianNoise(4096, 1.0, 5);
    for (std::size_t i = 0; i < strong.size(); ++i)
        strong[i] += i % 2 ? 40.0 : -40.0;
    const SureLet keep(strong, 1.0);
    EXPECT_NEAR(keep(40.0), 40.0, 0.2);
    EXPECT_NEAR(keep.divergence(), 4096.0, 50.0);

    // Pure noise: the risk is least near theta = 0.
    const SureLet drop(gaussianNoise(1 << 14, 2.0, 6), 2.0);
    EXPECT_NEAR(drop(1.0), 0.0, 0.1);
    EXPECT_NEAR(drop(-3.0), 0.0, 0.3);
}

// The kernel exp(-v^2 / 12) to a few units in the last place wherever exp gives a normal number,
// and at least exp(-708) beyond; two at a time the same bits as one at a time, and a band shrunk
// a vector at a time, on every instruction set, the same bits as value by value (odd lengths
// too).
TEST(SureLetTest, TheKernelIsExpAndPairsGiveTheBitsOfSingleValues) {
    const double values[] = {0.0,  1e-300, 1e-8, 0.3,  1.0,  -1.0, 2.5,    3.4641016151377544,
                             7.25, -13.0,  40.0, 91.9, 92.2, 1e3,  -1e150, 1e300};
    for (const double v : values) {
        SCOPED_TRACE(v);
        const double exact = std::exp(-v * v / 12.0);
        const double kernel = SureLetKernel::at(v);
        if (exact >= std::exp(-708.0)) {
            EXPECT_NEAR(kernel / exact, 1.0, 1e-15);
        } else {
            EXPECT_EQ(kernel, SureLetKernel::at(std::sqrt(12.0 * 708.0)));
            EXPECT_GT(kernel, 0.0);
        }
        using Pair = SureLetKernel::Lanes<2>::Vector;
        Pair pair;
        SureLetKernel::at<2>(Pair{v, -v / 3}, pair);
        EXPECT_EQ(pair[0], kernel);
        EXPECT_EQ(pair[1], SureLetKernel::at(-v / 3));
    }
    // Every entry of the kernel's table of 2^(j / 32) and every rounding of the reduction.
    for (double v = 0.0; v < 92.0; v += 0.00731)
        ASSERT_NEAR(SureLetKernel::at(v) / std::exp(-v * v / 12.0), 1.0, 1e-15) << v;
    const std::vector<double> band = gaussianNoise(1001, 2.0, 8);
    const SureLet let(band, 1.5);
    for (const InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        SCOPED_TRACE(InstructionSet::name(isa));
        InstructionSet::select(isa);
        std::vector<double> shrunk = band;
        let.shrink(shrunk);
        for (std::size_t i = 0; i < band.size(); ++i)
            ASSERT_EQ(shrunk[i], let(band[i])) << i;
    }
    InstructionSet::select(InstructionSet::best());
}

// Stein's risk, averaged over noise draws, is the mean squared error of the estimate where the
// thresholds do not depend on the data: this pins the degrees of freedom of the pointwise
// functions (hard's jumps, read from a density estimate, a little over) and the risk's formula
// in the automatic rule, for the decimated and the stationary transform. SURE-LET's own risk is
// the minimum it was fitted to, so below its error: the automatic rule's penalty covers that.
TEST(AutomaticDenoiserTest, SteinRiskEstimatesTheErrorOfEachCandidate) {
    const std::size_t n = 2048;
    const std::vector<double> clean = heavisine(n);
    struct Candidate {
        const char* name;
        DenoiseRule rule;
        std::optional<DenoiseThresholding> function;
        int shifts;
        double low, high; // the bounds of risk / error
    };
    const Candidate candidates[] = {
        {"universal hard, decimated", DenoiseRule::universal, DenoiseThresholding::hard, 1, 0.95,
         1.25},
        {"universal hard, stationary", DenoiseRule::universal, DenoiseThresholding::hard,
         DenoiseOptions::allShifts, 0.95, 1.25},
        {"universal soft, stationary", DenoiseRule::universal, DenoiseThresholding::soft,
         DenoiseOptions::allShifts, 0.9, 1.1},
        {"minimax garrote, stationary", DenoiseRule::minimax, DenoiseThresholding::garrote,
         DenoiseOptions::allShifts, 0.9, 1.1},
        {"SURE-LET, stationary", DenoiseRule::sureLet, {}, DenoiseOptions::allShifts, 0.4, 0.9},
    };
    for (const Candidate& c : candidates) {
        SCOPED_TRACE(c.name);
        DenoiseOptions options;
        options.rule = c.rule;
        options.thresholding = c.function;
        options.shifts = c.shifts;
        options.noise = DenoiseNoise::given;
        options.sigma = 0.5;
        // The noise energy's own spread, sum e^2 - N sigma^2 (mean 0), is taken out of the risk
        // so that 24 draws pin its mean.
        double risk = 0.0, error = 0.0;
        for (std::uint64_t seed = 0; seed < 24; ++seed) {
            const std::vector<double> noise = gaussianNoise(n, 0.5, 100 + seed);
            const std::vector<double> y = plus(clean, noise);
            const DenoiseResult result = denoise(y, options);
            double degrees = std::ldexp(static_cast<double>(n), -result.levels);
            for (const double d : result.degrees)
                degrees += d;
            risk += squaredError(result.samples, y) + 0.25 * 2.0 * degrees -
                    squaredError(noise, std::vector<double>(n, 0.0));
            error += squaredError(result.samples, clean);
        }
        EXPECT_GT(risk / error, c.low) << "risk " << risk / 24 << ", error " << error / 24;
        EXPECT_LT(risk / error, c.high) << "risk " << risk / 24 << ", error " << error / 24;
    }
}

struct ChoiceCase {
    const char* name;
    std::function<std::vector<double>(std::size_t)> signal;
    double sigma;                    // as given; the noise added is 0.5
    std::vector<std::string> chosen; // the choices taken, each the start of DenoiseResult::choice
};

bool chosenAmong(const std::string& choice, const std::vector<std::string>& chosen) {
    return std::any_of(chosen.begin(), chosen.end(),
                       [&](const std::string& start) { return choice.rfind(start, 0) == 0; });
}

// A short signal is weighed whole; a long one on stretches, each candidate's risk summed over
// them, and only the choice runs on the whole signal.
TEST(AutomaticDenoiserTest, ChoosesByRiskAndBacksOffToTheInput) {
    for (const std::size_t n : {std::size_t{4096}, std::size_t{1} << 17}) {
        SCOPED_TRACE(n);
        const ChoiceCase cases[] = {
            // Few large coefficients: universal hard thresholding.
            {"steps",
             [](std::size_t size) {
                 std::vector<double> x(size);
                 for (std::size_t i = 0; i < size; ++i)
                     x[i] = i < size / 3 ? 1.0 : i < size / 2 ? -2.0 : 0.5;
                 return x;
             },
             0.5,
             {"universal hard"}},
            // Many middling coefficients at every scale: SURE-LET.
            {"texture",
             [](std::size_t size) { return gaussianNoise(size, 1.0, 77); },
             0.5,
             {"SURE-LET"}},
            // A given deviation far below the true one: every shrinkage removes more signal than
            // noise by its own estimate, so the input stays, or BayesShrink's threshold sigma^2 /
            // sigma_y, far below the coefficients, shrinks it by next to nothing (its risk is then
            // the input's to a part in 10^4, on either side).
            {"noise under-stated",
             [](std::size_t size) { return std::vector<double>(size, 0.0); },
             0.005,
             {"the input, unchanged", "BayesShrink soft"}},
        };
        for (const ChoiceCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::vector<double> y = plus(c.signal(n), gaussianNoise(n, 0.5, 9));
            DenoiseOptions options;
            options.noise = DenoiseNoise::given;
            options.sigma = c.sigma;
            const DenoiseResult result = denoise(y, options);
            EXPECT_TRUE(chosenAmong(result.choice, c.chosen)) << result.choice;
            // Whichever wavelet won, the depth is the default one's: callers size their tables by
            // it.
            EXPECT_EQ(result.levels, autoDenoiseLevels(n, options));
            EXPECT_EQ(result.sigma.size(), static_cast<std::size_t>(result.levels));
            if (result.choice.rfind("the input, unchanged", 0) == 0) {
                EXPECT_EQ(result.samples, y);
            }
            if (c.chosen.size() > 1) {
                EXPECT_LT(squaredError(result.samples, y),
                          1e-6 * squaredError(y, std::vector<double>(n, 0.0)));
            }
            EXPECT_EQ(result.choice.find("stretches") != std::string::npos, n > 65536)
                << result.choice;
            // The stretches run on the workspace's threads: the same choice and bits on three.
            DenoiseWorkspace threads(3);
            const DenoiseResult threaded = denoise(y, options, threads);
            EXPECT_EQ(threaded.choice, result.choice);
            EXPECT_EQ(threaded.samples, result.samples);
            // The risks are compared in noise units: near the ends of the double range too.
            for (const double scale : {1e300, 1e-300}) {
                std::vector<double> scaled = y;
                for (double& x : scaled)
                    x *= scale;
                options.sigma = c.sigma * scale;
                EXPECT_TRUE(chosenAmong(denoise(scaled, options).choice, c.chosen)) << scale;
            }
        }
    }
}

struct NoiseCase {
    const char* name;
    std::function<std::vector<double>(std::size_t)> signal;
    NoiseEstimate::Source source;
};

TEST(NoiseEstimateTest, ReadsTheNoiseWhereSignalFillsPartOfTheFinestBand) {
    const std::size_t n = 8192;
    const double sigma = 0.2;
    const NoiseCase cases[] = {
        {"smooth", heavisine, NoiseEstimate::Source::mad},
        // A tone just below the Nyquist rate over the whole record: one frequency sub-band.
        {"tone near Nyquist",
         [](std::size_t size) {
             std::vector<double> x(size);
             for (std::size_t i = 0; i < size; ++i)
                 x[i] = std::cos(0.6 * pi * static_cast<double>(i));
             return x;
         },
         NoiseEstimate::Source::packet},
        // A burst of the same tone over 40 % of the record, quiet elsewhere.
        {"burst",
         [](std::size_t size) {
             std::vector<double> x(size, 0.0);
             for (std::size_t i = size / 2; i < size / 2 + size * 2 / 5; ++i)
                 x[i] = std::cos(0.9 * pi * static_cast<double>(i)) +
                        std::cos(0.55 * pi * static_cast<double>(i));
             return x;
         },
         NoiseEstimate::Source::local},
    };
    const WaveletFilter filter = WaveletFilter::named("sym6");
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> y = plus(c.signal(n), gaussianNoise(n, sigma, 13));
        const NoiseEstimate estimate = NoiseEstimate::of(y, filter, DenoiseBoundary::symmetric);
        EXPECT_NEAR(estimate.sigma, sigma, 0.1 * sigma);
        EXPECT_EQ(estimate.source, c.source);
        EXPECT_FALSE(estimate.heavyTailed()) << estimate.tailShare;
        if (c.source != NoiseEstimate::Source::mad) {
            EXPECT_GT(estimate.mad, 1.5 * sigma);
        }
    }
    // AR(1) noise (phi 0.8) puts more noise into the second level than into the finest.
    std::vector<double> coloured = gaussianNoise(n, 0.6, 15);
    for (std::size_t i = 1; i < n; ++i)
        coloured[i] += 0.8 * coloured[i - 1];
    EXPECT_TRUE(NoiseEstimate::of(coloured, filter, DenoiseBoundary::symmetric).maybeColoured());
    const std::vector<double> white = plus(heavisine(n), gaussianNoise(n, sigma, 16));
    EXPECT_FALSE(NoiseEstimate::of(white, filter, DenoiseBoundary::symmetric).maybeColoured());

    // Student-t noise of 3 degrees, z / sqrt(chi^2_3 / 3): its outliers in the quiet stretches
    // raise sigma above the MAD's reading.
    std::vector<double> heavy = gaussianNoise(n, 1.0, 17);
    const std::vector<double> chi[] = {gaussianNoise(n, 1.0, 18), gaussianNoise(n, 1.0, 19),
                                       gaussianNoise(n, 1.0, 20)};
    for (std::size_t i = 0; i < n; ++i)
        heavy[i] *=
            sigma /
            std::sqrt((chi[0][i] * chi[0][i] + chi[1][i] * chi[1][i] + chi[2][i] * chi[2][i]) /
                      3.0);
    const NoiseEstimate tailed =
        NoiseEstimate::of(plus(heavisine(n), heavy), filter, DenoiseBoundary::symmetric);
    EXPECT_TRUE(tailed.heavyTailed()) << tailed.tailShare;
    EXPECT_NE(tailed.description().find("heavy-tailed"), std::string::npos);
    EXPECT_DOUBLE_EQ(tailed.sigma, NoiseEstimate::heavyTailFactor * tailed.mad);

    // Too short for the sub-bands and the stretches: the MAD alone.
    const std::vector<double> shortNoise = gaussianNoise(100, sigma, 14);
    const NoiseEstimate alone = NoiseEstimate::of(shortNoise, filter, DenoiseBoundary::periodic);
    EXPECT_EQ(alone.source, NoiseEstimate::Source::mad);
    EXPECT_EQ(alone.sigma, alone.mad);
}

TEST(NoiseEstimateTest, AutoregressiveLevelDeviationsFollowTheFilterBank) {
    // Haar: d_1 = (x_0 - x_1) / sqrt 2 has variance 1 - phi; d_2 = (x_0 + x_1 - x_2 - x_3) / 2
    // has 1 + phi / 2 - phi^2 - phi^3 / 2.
    const std::vector<double> haar =
        NoiseEstimate::autoregressiveDeviations(0.5, WaveletFilter::named("haar"), 2);
    EXPECT_NEAR(haar[0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(haar[1], std::sqrt(0.9375), 1e-12);
    const WaveletFilter filter = WaveletFilter::named("sym6");
    for (const double deviation : NoiseEstimate::autoregressiveDeviations(0.0, filter, 6))
        EXPECT_NEAR(deviation, 1.0, 1e-12);
    // Deep levels see the spectrum near 0: (1 - phi^2) / (1 - phi)^2 = 9 for phi = 0.8.
    EXPECT_NEAR(NoiseEstimate::autoregressiveDeviations(0.8, filter, 12).back(), 3.0, 1e-3);
}

std::vector<double> autoregressive(std::size_t n, double phi, unsigned seed) {
    std::vector<double> x = gaussianNoise(n, std::sqrt(1.0 - phi * phi), seed);
    for (std::size_t i = 1; i < n; ++i)
        x[i] += phi * x[i - 1];
    return x;
}

std::vector<double> tones(std::size_t n, std::initializer_list<double> periods, double amplitude) {
    std::vector<double> x(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (const double period : periods)
            x[i] += amplitude * std::sin(2.0 * pi * static_cast<double>(i) / period);
    return x;
}

TEST(NoiseEstimateTest, ModelsColouredNoiseUnderSignalInTheDeepBands) {
    const std::size_t n = 16384;
    const WaveletFilter filter = WaveletFilter::named("sym6");
    const int levels = 11;
    // AR(1) noise of unit variance under tones that fill levels 5 to 9 everywhere: their MADs
    // read signal, the model carries the three finest bands' noise down.
    const std::vector<double> noise = autoregressive(n, 0.8, 21);
    const std::vector<double> clean = tones(n, {48.0, 100.0, 210.0, 430.0, 900.0}, 4.0);
    const std::vector<double> y = plus(clean, noise);
    const NoiseEstimate estimate = NoiseEstimate::of(y, filter, DenoiseBoundary::symmetric, levels);
    ASSERT_EQ(estimate.source, NoiseEstimate::Source::coloured) << estimate.description();
    EXPECT_NEAR(estimate.phi, 0.8, 0.06) << estimate.description();
    ASSERT_EQ(estimate.levelSigmas.size(), static_cast<std::size_t>(levels));
    // The three finest levels are read; the deeper ones level off at sqrt((1 + phi) / (1 - phi)),
    // 3 for phi = 0.8 and 3.5 for 0.85: within 35 % where phi is within 0.06.
    const std::vector<double> truth = NoiseEstimate::autoregressiveDeviations(0.8, filter, levels);
    for (int j = 0; j < levels; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_NEAR(estimate.levelSigmas[j], truth[j], (j < 3 ? 0.05 : 0.35) * truth[j]);
    }
    EXPECT_EQ(estimate.caution(), "");
    // The noise text (--verbose, return_info) names the model and every level's deviation.
    EXPECT_NE(estimate.description().find("AR(1)"), std::string::npos);
    const std::string text = estimate.description();
    const std::size_t first = text.find("first:");
    ASSERT_NE(first, std::string::npos) << text;
    const std::string listed = text.substr(first, text.find(';', first) - first);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), ' '), levels) << text;
    // With the deviation of each level the default denoiser removes most of the noise; taken as
    // white, the deep levels' noise would stay.
    const double error = squaredError(denoise(y, DenoiseOptions{}).samples, clean);
    EXPECT_LT(error, 0.5 * squaredError(y, clean));

    // White noise, alone or under a signal rough at one scale (level 2): no model.
    const std::vector<double> white = gaussianNoise(n, 0.3, 22);
    const std::vector<double> rough = plus(tones(n, {5.3}, 1.0), white);
    for (const std::vector<double>* x : {&white, &rough}) {
        const NoiseEstimate taken =
            NoiseEstimate::of(*x, filter, DenoiseBoundary::symmetric, levels);
        EXPECT_TRUE(taken.levelSigmas.empty());
        EXPECT_NE(taken.source, NoiseEstimate::Source::coloured);
    }
    // A chirp through the second and third bands of a short record steps up like AR(1) noise;
    // the deep bands' MADs keep the model's deviations there down, so that the denoiser does not
    // take the chirp for noise.
    const std::size_t m = 1000;
    std::vector<double> chirp(m);
    for (std::size_t i = 0; i < m; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(m);
        chirp[i] =
            std::sin(2.0 * pi * (10.0 * t + 80.0 * t * t)) + std::sin(2.0 * pi * 40.0 * t * t * t);
    }
    for (unsigned seed = 30; seed < 36; ++seed) {
        const std::vector<double> noisy = plus(chirp, gaussianNoise(m, 0.5, seed));
        EXPECT_LT(squaredError(denoise(noisy, DenoiseOptions{}).samples, chirp),
                  squaredError(noisy, chirp))
            << seed;
    }

    // Too few levels to fit, or too few coefficients in d_3 to read its step: none either.
    EXPECT_TRUE(NoiseEstimate::of(y, filter, DenoiseBoundary::symmetric, 2).levelSigmas.empty());
    const std::vector<double> shortRecord(y.begin(), y.begin() + 400);
    EXPECT_TRUE(NoiseEstimate::of(shortRecord, filter, DenoiseBoundary::symmetric, levels - 5)
                    .levelSigmas.empty());
}

} // namespace
