/*
 * Tests denoise() in process: which options it refuses and in what words, where thresholds given
 * by hand take effect, how deep it goes by default, and how well each rule removes or estimates
 * known noise. Signals are synthetic, so the clean series and the deviation of the noise are known
 * beforehand. Several tests work out the expected result themselves with DecimatedTransform,
 * taking the series apart and putting it together again; they hold only while wavelet, depth,
 * boundary and shifts match those given to denoise().
 */
#include "denoise/Denoise.h"
#include "denoise/DecimatedTransform.h"
#include "denoise/DenoiseOptionError.h"
#include "denoise/ThresholdFunction.h"
#include "tests/denoise/DenoiseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace wshrink;

namespace {

// HeaviSine with white noise of deviation 0.3.
std::vector<double> noisyHeavisine(std::size_t n, std::uint64_t seed) {
    std::vector<double> noisy = heavisine(n);
    // Tests that give the noise instead of estimating it set sigma to this same 0.3, so the two
    // have to change together.
    const std::vector<double> noise = gaussianNoise(n, 0.3, seed);
    for (std::size_t i = 0; i < n; ++i)
        noisy[i] += noise[i];
    return noisy;
}

// One refused call. The options start from their defaults and the case changes only what it is
// about.
struct BadOptions {
    const char* what;
    // Several messages quote the number of samples or limits that follow from it, such as the 3
    // levels allowed for 64 samples, so changing n changes the expected text.
    std::size_t n;
    std::function<void(DenoiseOptions&)> set;
    // Compared in full, not just as a beginning.
    const char* message;
    bool option = true; // a DenoiseOptionError, not an error of the samples
};

TEST(DenoiseTest, BadOptionsAreRefusedWithAMessageNamingThem) {
    const BadOptions cases[] = {
        {"unknown wavelet", 64, [](DenoiseOptions& o) { o.wavelet = "db99"; },
         "unknown wavelet 'db99' (haar, db1-db30, sym2-sym30, coif1-coif5)"},
        {"no level", 64, [](DenoiseOptions& o) { o.levels = 0; },
         "levels: 0 is outside 1 .. 3 for 64 samples and sym6"},
        {"too deep", 64, [](DenoiseOptions& o) { o.levels = 4; },
         "levels: 4 is outside 1 .. 3 for 64 samples and sym6"},
        {"negative shifts", 64, [](DenoiseOptions& o) { o.shifts = -1; },
         "shifts: -1 is outside 1 .. 64 (the number of samples), or all"},
        {"more shifts than samples", 64, [](DenoiseOptions& o) { o.shifts = 65; },
         "shifts: 65 is outside 1 .. 64 (the number of samples), or all"},
        {"negative noise", 64,
         [](DenoiseOptions& o) {
             o.noise = DenoiseNoise::given;
             o.sigma = -1;
         },
         "noise: the given deviation -1 is not a finite number >= 0"},
        {"noise not finite", 64,
         [](DenoiseOptions& o) {
             // NaN needs a case of its own: NaN < 0 is false, so a test for negative values alone
             // would let it through.
             o.noise = DenoiseNoise::given;
             o.sigma = std::numeric_limits<double>::quiet_NaN();
         },
         "noise: the given deviation nan is not a finite number >= 0"},
        {"a level's noise negative", 64,
         [](DenoiseOptions& o) {
             // The first entry is valid, so the refusal shows that the entries after it are looked
             // at too.
             o.noise = DenoiseNoise::given;
             o.levelSigmas = {1.0, -2.0};
         },
         "noise: the given deviation -2 of a level is not a finite number >= 0"},
        {"block with a function", 64,
         [](DenoiseOptions& o) {
             // The block rule by itself is accepted, as everyMethod() uses it with no function
             // chosen. What is refused is naming a function along with it.
             o.rule = DenoiseRule::block;
             o.thresholding = DenoiseThresholding::hard;
         },
         "thresholding: the block rule shrinks whole blocks and takes no thresholding function"},
        {"negative threshold", 64, [](DenoiseOptions& o) { o.threshold = -1; },
         "threshold: -1 is not a finite number >= 0"},
        {"threshold with a rule", 64,
         [](DenoiseOptions& o) {
             // A given threshold goes with the automatic rule, the default, which counts as no
             // rule given; any explicit rule would compete with it.
             o.threshold = 1;
             o.rule = DenoiseRule::sure;
         },
         "threshold: a given threshold takes the place of the sure rule; give no rule"},
        {"treated levels upside down", 64,
         [](DenoiseOptions& o) {
             // The pair is first and last level, both included, so 2 to 1 is an empty range.
             o.treatLevels = {{2, 1}};
         },
         "treat-levels: 2-1 is no range of levels from 1"},
        {"treated levels past the depth", 64,
         [](DenoiseOptions& o) {
             // No depth is set here, so the range is held against the depth chosen automatically,
             // 3 for 64 samples.
             o.treatLevels = {{1, 4}};
         },
         "treat-levels: 4 is beyond the 3 levels of the transform"},
        {"negative level threshold", 64,
         [](DenoiseOptions& o) {
             // The entry at index 0 belongs to level 1, and an empty one leaves that level to the
             // rule. The -1 at index 1 is therefore reported as level 2's.
             o.levelThresholds = {{}, -1};
         },
         "level-thresholds: level 2's -1 is not a finite number >= 0"},
        {"level threshold not finite", 64,
         [](DenoiseOptions& o) { o.levelThresholds = {std::numeric_limits<double>::quiet_NaN()}; },
         "level-thresholds: level 1's nan is not a finite number >= 0"},
        {"more level thresholds than levels", 64,
         [](DenoiseOptions& o) {
             // A rule has to be chosen to reach this message, since the default automatic rule
             // refuses level thresholds whatever their number, as the next case shows.
             o.rule = DenoiseRule::sure;
             o.levelThresholds = {1, 1, 1, 1};
         },
         "level-thresholds: 4 entries for the 3 levels of the transform"},
        {"level thresholds for the automatic rule", 64,
         [](DenoiseOptions& o) { o.levelThresholds = {1}; },
         "level-thresholds: the auto rule's shrinkage (chosen by risk) has no threshold per level "
         "to replace"},
        {"level threshold outside the treated levels", 64,
         [](DenoiseOptions& o) {
             // Level 1 is given a threshold while only levels 2 to 3 are shrunk, so the entry
             // could have no effect and is refused rather than ignored.
             o.rule = DenoiseRule::sure;
             o.treatLevels = {{2, 3}};
             o.levelThresholds = {1};
         },
         "level-thresholds: level 1 is not among the treated levels 2-3"},
        {"one sample", 1, [](DenoiseOptions&) {}, "denoising needs at least 2 samples, not 1",
         false},
    };
    for (const BadOptions& c : cases) {
        SCOPED_TRACE(c.what);
        DenoiseOptions options;
        c.set(options);
        // A constant series of finite values gives no cause for refusal, so what is refused is the
        // option, except in the case of a single sample.
        const std::vector<double> samples(c.n, 1.0);
        try {
            denoise(samples, options);
            // Reached only when denoise() returns. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            // The cast of a pointer yields null when the type does not fit, so this tells errors
            // of the options from errors of the samples, which share the base class caught here.
            EXPECT_EQ(dynamic_cast<const DenoiseOptionError*>(&error) != nullptr, c.option);
        }
    }
    // With default options a single infinite sample among 64 is enough for a refusal; only the
    // exception's type is checked.
    std::vector<double> samples(64, 1.0);
    samples[10] = std::numeric_limits<double>::infinity();
    EXPECT_THROW(denoise(samples, {}), std::invalid_argument);
}

// A given threshold equal to the universal rule's gives its result to the bit, decimated and
// stationary (whose bands are in other units); the treated levels are shrunk and the others kept.
TEST(DenoiseTest, AGivenThresholdAndTheTreatedLevelsActWhereTheRuleWould) {
    const std::size_t n = 1024;
    const std::vector<double> noisy = noisyHeavisine(n, 7);
    // One shift is the decimated transform, all shifts the stationary one.
    for (const int shifts : {1, DenoiseOptions::allShifts}) {
        SCOPED_TRACE(shifts);
        DenoiseOptions rule;
        rule.rule = DenoiseRule::universal;
        rule.noise = DenoiseNoise::given;
        rule.sigma = 0.3;
        rule.shifts = shifts;
        rule.boundary = DenoiseBoundary::periodic;
        rule.levels = 5;
        const DenoiseResult universal = denoise(noisy, rule);
        DenoiseOptions given = rule;
        // Back to automatic, because a threshold given together with the universal rule would be
        // refused.
        given.rule = DenoiseRule::automatic;
        // Level 1's threshold is applied to all five levels. The comparison to the bit thus also
        // rests on the universal rule giving each level the same threshold, which goes with the
        // one sigma given for all.
        given.threshold = universal.threshold[0];
        EXPECT_EQ(denoise(noisy, given).samples, universal.samples);
        DenoiseOptions every = rule;
        // Naming all five levels must be the same as naming none.
        every.treatLevels = {{1, 5}};
        EXPECT_EQ(denoise(noisy, every).samples, universal.samples);
    }
    DenoiseOptions coarse;
    coarse.shifts = 1;
    coarse.boundary = DenoiseBoundary::periodic;
    coarse.levels = 5;
    // Leaves out level 1, the finest, which must come through unchanged.
    coarse.treatLevels = {{2, 5}};
    const DenoiseResult kept = denoise(noisy, coarse);
    // An untreated level reports a threshold of 0; index 0 is level 1.
    EXPECT_EQ(kept.threshold[0], 0.0);
    EXPECT_GT(kept.threshold[1], 0.0);
    const WaveletFilter filter = WaveletFilter::named(coarse.wavelet);
    // Input and result are taken apart with the same filter, depth and boundary, so their bands
    // can be compared coefficient by coefficient. With another boundary or more shifts, level 1 of
    // the result would not have to match the input's.
    const DecimatedBands in = DecimatedTransform::forward(noisy, filter, 5, coarse.boundary);
    const DecimatedBands out =
        DecimatedTransform::forward(kept.samples, filter, 5, coarse.boundary);
    // Equal up to rounding only, since the result has been through an inverse and a second forward
    // transform.
    for (std::size_t i = 0; i < in.detail[0].size(); ++i)
        EXPECT_NEAR(out.detail[0][i], in.detail[0][i], 1e-12);
    // Level 2 must have changed, or a denoise() that returned its input would pass.
    EXPECT_NE(out.detail[1], in.detail[1]);
}

struct LevelThresholdCase {
    const char* what;
    std::optional<double> threshold;           // for every level
    // May be shorter than the depth: {{}, 0.5} sets level 2 of 4 and leaves levels 1, 3 and 4 as
    // they would be without it.
    std::vector<std::optional<double>> levels; // per level
    std::vector<double> expected;              // t_j as run; 0 where the plain run's
};

// A level's given threshold shrinks that level with the rule's function where the rule's threshold
// would: the result is the transform thresholded by hand at the run's t_j, and empty entries keep
// the plain run's bits.
TEST(DenoiseTest, LevelThresholdsReplaceTheRulesOnTheLevelsTheyName) {
    const std::size_t n = 512;
    const std::vector<double> noisy = noisyHeavisine(n, 11);
    DenoiseOptions plain;
    // A rule with a threshold per level is needed, as the automatic one refuses level thresholds.
    plain.rule = DenoiseRule::sure;
    plain.noise = DenoiseNoise::given;
    plain.sigma = 0.3;
    plain.shifts = 1;
    plain.levels = 4;
    const LevelThresholdCase cases[] = {
        {"one level", {}, {{}, 0.5}, {0, 0.5, 0, 0}},
        {"empty entries", {}, {{}, {}, {}}, {0, 0, 0, 0}},
        {"every level", {}, {0.1, 0.2, 0.3, 0.4}, {0.1, 0.2, 0.3, 0.4}},
        {"over a threshold for every level", 0.7, {{}, {}, 0.2}, {0.7, 0.7, 0.2, 0.7}},
    };
    // The run without any given threshold supplies the values for the levels a case marks with 0.
    const DenoiseResult rule = denoise(noisy, plain);
    const WaveletFilter filter = WaveletFilter::named(plain.wavelet);
    for (const LevelThresholdCase& c : cases) {
        SCOPED_TRACE(c.what);
        DenoiseOptions options = plain;
        // The threshold for every level excludes the sure rule, so those cases go back to the
        // automatic one. Level thresholds are accepted there because the threshold given for all
        // levels is what they replace.
        if (c.threshold)
            options.rule = DenoiseRule::automatic;
        options.threshold = c.threshold;
        options.levelThresholds = c.levels;
        const DenoiseResult result = denoise(noisy, options);
        // The options ask for one shift and 4 levels, so this is the transform the run itself
        // uses. Only the detail bands are changed below; the approximation goes back as it is.
        DecimatedBands bands = DecimatedTransform::forward(noisy, filter, 4, plain.boundary);
        for (std::size_t j = 0; j < 4; ++j) {
            // For the case of one level this gives the sure rule's value, 0.5, and the sure rule's
            // values again for levels 3 and 4. Since 0 is the mark for the rule's own, a case
            // cannot expect a threshold of 0.
            const double t = c.expected[j] > 0 ? c.expected[j] : rule.threshold[j];
            EXPECT_EQ(result.threshold[j], t);
            // The function follows from how the threshold came about: hard for one given for every
            // level, soft under the sure rule, also on levels whose threshold is replaced.
            const DenoiseThresholding function =
                c.threshold ? DenoiseThresholding::hard : DenoiseThresholding::soft;
            for (double& x : bands.detail[j])
                x = thresholded(function, x, t);
        }
        // Exact equality, without a tolerance: the work by hand must take the same steps in the
        // same order as denoise().
        EXPECT_EQ(result.samples, DecimatedTransform::inverse(bands, filter, plain.boundary));
    }
    // Entries that are all empty must leave the result identical to that of a run without the
    // list, here compared directly and not by way of the transform.
    DenoiseOptions empty = plain;
    empty.levelThresholds = {{}, {}};
    EXPECT_EQ(denoise(noisy, empty).samples, rule.samples);
}

// Each rule's name must parse back to the same rule, so nameOf() and parseDenoiseRule() have to be
// extended together.
TEST(DenoiseTest, NamesRoundTripAndUnknownOnesListTheAcceptedOnes) {
    for (const DenoiseRule rule : {DenoiseRule::universal, DenoiseRule::sure, DenoiseRule::bayes,
                                   DenoiseRule::minimax, DenoiseRule::block, DenoiseRule::ebayes})
        EXPECT_EQ(parseDenoiseRule(nameOf(rule)), rule);
    EXPECT_EQ(parseDenoiseBoundary("symmetric"), DenoiseBoundary::symmetric);
    EXPECT_EQ(parseDenoiseThresholding("garrote"), DenoiseThresholding::garrote);
    try {
        parseDenoiseThresholding("firm");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
        // The message lists the accepted names, so a new thresholding function changes this text.
        EXPECT_STREQ(error.what(), "unknown thresholding 'firm' (hard, soft, garrote)");
    }
}

// The transforms and rules as users combine them.
struct Method {
    DenoiseRule rule;
    int shifts;
    DenoiseBoundary boundary;
};

// Six rules, three numbers of shifts and two boundaries make 36 combinations. Four shifts stand
// between the decimated transform and the one over all shifts. The automatic rule is not among
// them, so a new rule has to be added to the list here to be covered.
std::vector<Method> everyMethod() {
    std::vector<Method> out;
    for (const DenoiseRule rule : {DenoiseRule::universal, DenoiseRule::sure, DenoiseRule::bayes,
                                   DenoiseRule::minimax, DenoiseRule::block, DenoiseRule::ebayes})
        for (const int shifts : {1, 4, DenoiseOptions::allShifts})
            for (const DenoiseBoundary boundary :
                 {DenoiseBoundary::periodic, DenoiseBoundary::symmetric})
                out.push_back({rule, shifts, boundary});
    return out;
}

// Wavelet, depth, noise estimate and thresholding function are left at their defaults, which these
// tests thereby cover too.
DenoiseOptions optionsOf(const Method& m) {
    DenoiseOptions options;
    options.rule = m.rule;
    options.shifts = m.shifts;
    options.boundary = m.boundary;
    return options;
}

// Labels a failure with its combination, since the tests run all of them in one loop.
std::string describe(const Method& m) {
    return std::string(nameOf(m.rule)) + ", shifts " + std::to_string(m.shifts) + ", " +
           std::string(nameOf(m.boundary));
}

TEST(DenoiseTest, TheAutomaticDepthIsTheDocumentedOne) {
    // As deep as the length allows with sym6's 12 taps, at most 12 levels: 2^16 samples would
    // allow 13.
    struct DepthCase {
        std::size_t n;
        int levels;
    };
    for (const DepthCase c : {DepthCase{100, 4}, DepthCase{4096, 9}, DepthCase{1 << 16, 12}}) {
        // Depth depends on the length, not on the values, so plain noise will do; the length
        // doubles as the seed.
        const std::vector<double> noisy = gaussianNoise(c.n, 1.0, c.n);
        DenoiseOptions options;
        options.shifts = 1;
        EXPECT_EQ(denoise(noisy, options).levels, c.levels) << c.n;
    }
}

TEST(DenoiseTest, EveryMethodLeavesANoiselessSignalAlone) {
    // A constant has no detail at all, so whatever a rule finds to shrink is rounding. The length
    // of 100 is no power of two, which brings in the handling of odd lengths on the way down.
    const std::vector<double> constant(100, 2.5);
    for (const Method& m : everyMethod()) {
        SCOPED_TRACE(describe(m));
        const DenoiseOptions options = optionsOf(m);
        const DenoiseResult result = denoise(constant, options);
        EXPECT_EQ(result.levels, autoDenoiseLevels(100, options));
        // Ends the test if the count is wrong, as the loop below indexes by level.
        ASSERT_EQ(result.sigma.size(), static_cast<std::size_t>(result.levels));
        for (std::size_t j = 0; j < result.sigma.size(); ++j) {
            // Rounding of the taps leaves a trace of the constant in the detail bands.
            EXPECT_NEAR(result.sigma[j], 0.0, 1e-10);
            EXPECT_NEAR(result.threshold[j], 0.0, 1e-10);
        }
        // Stops at the first wrong sample instead of reporting up to a hundred of them.
        for (const double x : result.samples)
            ASSERT_NEAR(x, 2.5, 1e-9);
    }
}

TEST(DenoiseTest, EveryMethodRemovesNoiseFromASignalOfAnyLength) {
    // 1000 halves to 500, 250 and 125 and is then odd, so the levels below meet lengths that do
    // not divide evenly.
    const std::size_t n = 1000;
    const std::vector<double> clean = heavisine(n);
    const std::vector<double> noise = gaussianNoise(n, 0.5, 21);
    std::vector<double> noisy(n);
    for (std::size_t i = 0; i < n; ++i)
        noisy[i] = clean[i] + noise[i];
    // The signal-to-noise ratio before denoising, against which each method's gain is measured.
    const double input = snrDecibels(clean, noisy);
    for (const Method& m : everyMethod()) {
        SCOPED_TRACE(describe(m));
        const DenoiseOptions options = optionsOf(m);
        const DenoiseResult result = denoise(noisy, options);
        // The ratio below compares the two series sample by sample and needs them to be of one
        // length.
        ASSERT_EQ(result.samples.size(), n);
        // A gain of 5 dB means that the energy of the error falls to less than a third, as 10^0.5
        // is about 3.16.
        EXPECT_GT(snrDecibels(clean, result.samples), input + 5.0);
        // The finest level holds little of so smooth a signal, so its estimate should be the
        // noise's 0.5 within a tenth.
        EXPECT_NEAR(result.sigma[0], 0.5, 0.05);
    }
}

TEST(DenoiseTest, NoiseEstimatesMatchKnownNoise) {
    // Long enough to leave about 16384 / 16 = 1024 coefficients on the coarsest of 4 levels, so
    // that estimates scatter little.
    const std::size_t n = 1 << 14;
    const std::vector<double> white = gaussianNoise(n, 0.7, 1);
    for (const int shifts : {1, DenoiseOptions::allShifts}) {
        SCOPED_TRACE(shifts);
        DenoiseOptions options;
        options.shifts = shifts;
        options.levels = 4;
        const DenoiseResult result = denoise(white, options);
        // Within 3 percent, that is 0.679 to 0.721. White noise has the same deviation on each
        // level, and it must be reported in the same units for both transforms.
        for (const double sigma : result.sigma)
            EXPECT_NEAR(sigma, 0.7, 0.7 * 0.03);
        options.noise = DenoiseNoise::given;
        options.sigma = 0.25;
        // The given 0.25 must come back for all 4 levels although the noise has 0.7: nothing is
        // estimated any more.
        EXPECT_EQ(denoise(white, options).sigma, std::vector<double>(4, 0.25));
        // Given per level, the first levels take theirs and the others sigma.
        options.levelSigmas = {0.1, 0.2};
        EXPECT_EQ(denoise(white, options).sigma, (std::vector<double>{0.1, 0.2, 0.25, 0.25}));
    }

    // Coloured noise: white bands of deviation 0.2, 0.4, 0.8, 1.6 from the finest to level 4.
    const WaveletFilter filter = WaveletFilter::named("sym8");
    // Transforming zeros yields bands of the right sizes with an approximation of zero; the
    // details are then filled in below.
    DecimatedBands bands = DecimatedTransform::forward(std::vector<double>(n, 0.0), filter, 4,
                                                       DenoiseBoundary::periodic);
    // ldexp(1, j) is 2^j, so the deviation doubles from level to level. Each level has a seed of
    // its own, lest the bands repeat the same noise.
    for (std::size_t j = 0; j < 4; ++j)
        bands.detail[j] = gaussianNoise(bands.detail[j].size(),
                                        0.2 * std::ldexp(1.0, static_cast<int>(j)), 40 + j);
    const std::vector<double> coloured =
        DecimatedTransform::inverse(bands, filter, DenoiseBoundary::periodic);
    // Wavelet, boundary, depth and the single shift repeat those the series was built with.
    // Otherwise the levels would mix and their deviations would no longer be the ones put in.
    DenoiseOptions options;
    options.wavelet = "sym8";
    options.boundary = DenoiseBoundary::periodic;
    options.shifts = 1;
    options.levels = 4;
    // Estimates the noise on each level by itself; one value for all levels could not fit
    // deviations from 0.2 to 1.6.
    options.noise = DenoiseNoise::levelMad;
    const DenoiseResult result = denoise(coloured, options);
    // The tolerance is relative, 0.016 on level 1 and 0.128 on level 4, as the deviations differ
    // by a factor of 8.
    for (std::size_t j = 0; j < 4; ++j) {
        const double expected = 0.2 * std::ldexp(1.0, static_cast<int>(j));
        EXPECT_NEAR(result.sigma[j], expected, expected * 0.08) << "level " << j + 1;
    }
}

} // namespace
