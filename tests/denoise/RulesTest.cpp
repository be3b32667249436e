#include "denoise/EmpiricalBayes.h"
#include "denoise/NeighBlock.h"
#include "denoise/NoiseLevel.h"
#include "denoise/NormalDistribution.h"
#include "denoise/ThresholdFunction.h"
#include "denoise/ThresholdRules.h"
#include "parallel/WorkerPool.h"
#include "tests/denoise/DenoiseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace wshrink;

namespace {

struct FunctionCase {
    DenoiseThresholding function;
    double x, t, expected;
};

TEST(ThresholdFunctionTest, HardSoftAndGarroteFollowTheirFormulas) {
    // A magnitude equal to t gives 0 in all three functions. Garrote is x - t^2 / x, so x = 4, t =
    // 2 gives 4 - 4 / 4 = 3; its row at x = 0, t = 0 demands 0 where the bare formula would divide
    // 0 by 0.
    const FunctionCase cases[] = {
        {DenoiseThresholding::hard, 3, 2, 3},    {DenoiseThresholding::hard, -3, 2, -3},
        {DenoiseThresholding::hard, 2, 2, 0},    {DenoiseThresholding::hard, -1, 2, 0},
        {DenoiseThresholding::soft, 3, 2, 1},    {DenoiseThresholding::soft, -3, 2, -1},
        {DenoiseThresholding::soft, 2, 2, 0},    {DenoiseThresholding::soft, 0.5, 0, 0.5},
        {DenoiseThresholding::garrote, 4, 2, 3}, {DenoiseThresholding::garrote, -4, 2, -3},
        {DenoiseThresholding::garrote, 2, 2, 0}, {DenoiseThresholding::garrote, 1, 0, 1},
        {DenoiseThresholding::hard, 0, 0, 0},    {DenoiseThresholding::garrote, 0, 0, 0},
    };
    for (const FunctionCase& c : cases)
        EXPECT_EQ(thresholded(c.function, c.x, c.t), c.expected)
            << nameOf(c.function) << "(" << c.x << ", " << c.t << ")";
}

struct ThresholdCase {
    const char* name;
    // Called only when the loop reaches the row. Some lambdas capture the bands by reference, so
    // the bands must outlive the table.
    std::function<double()> rule;
    double expected;
};

TEST(ThresholdRulesTest, EveryRuleGivesItsFormulaOnHandCheckedBands) {
    // SURE on (0.1 -0.2 3 4 0.3 -5 0.05 6): not sparse ((86.1425 - 8) / 8 > 3^1.5 / sqrt 8); the
    // risk 8 - 2k + (sum of the k smallest squares) + (8 - k) (k-th square) is least, 0.5025, at
    // the 4th smallest magnitude, 0.3.
    const std::vector<double> sureBand = {0.1, -0.2, 3, 4, 0.3, -5, 0.05, 6};
    std::vector<double> doubled = sureBand;
    for (double& x : doubled)
        x *= 2;
    // Sparse: mean y^2 - 1 = -0.5 lies below the bound, so the cap sqrt(2 log 4) is taken.
    const std::vector<double> sparse = {0.5, -0.5, 0.5, -0.5};
    // SURE on (-2 -0.1 0.8 4.5 -1.3 1.5 4 2.3): the risk at the smallest magnitude, 8 - 2 + 0.01 +
    // 7 (0.01) = 6.08, is below 8 (t = 0) and every larger candidate: a count of #{|y| <= t} one
    // short would give 8.09 there and t = 0.
    const std::vector<double> smallestWins = {-2, -0.1, 0.8, 4.5, -1.3, 1.5, 4, 2.3};
    const std::vector<double> bayesBand = {3, -1, 1, -3};
    // mean d^2 = 20 with sigma 2: signal deviation 4, t = 4 / 4 (sigma, not sigma^2, gives 0.5).
    const std::vector<double> bayesBandSigma2 = {6, -2, 2, -6};
    const ThresholdCase cases[] = {
        {"universal", [] { return ThresholdRules::universal(2, 100); },
         2 * std::sqrt(2 * std::log(100.0))},
        {"universal of one sample", [] { return ThresholdRules::universal(2, 1); }, 0},
        {"minimax at N = 32", [] { return ThresholdRules::minimax(1, 32); }, 0},
        {"minimax at N = 1024", [] { return ThresholdRules::minimax(1, 1024); }, 0.3936 + 1.829},
        {"minimax at N = 64, sigma 2", [] { return ThresholdRules::minimax(2, 64); },
         2 * (0.3936 + 0.1829 * 6)},
        {"sure", [&] { return ThresholdRules::sure(sureBand, 1, 8); }, 0.3},
        {"sure scales with sigma", [&] { return ThresholdRules::sure(doubled, 2, 8); }, 0.6},
        {"sure at the smallest magnitude", [&] { return ThresholdRules::sure(smallestWins, 1, 8); },
         0.1},
        {"sure on a sparse band", [&] { return ThresholdRules::sure(sparse, 1, 4); },
         std::sqrt(2 * std::log(4.0))},
        // mean d^2 = 5, so the signal deviation is 2 and t = 1 / 2.
        {"bayes", [&] { return ThresholdRules::bayes(bayesBand, 1); }, 0.5},
        {"bayes with sigma 2", [&] { return ThresholdRules::bayes(bayesBandSigma2, 2); }, 1},
        {"bayes with no signal left", [&] { return ThresholdRules::bayes(bayesBand, 3); }, 3},
    };
    for (const ThresholdCase& c : cases)
        EXPECT_NEAR(c.rule(), c.expected, 1e-12) << c.name;
}

TEST(NoiseLevelTest, MedianAbsoluteDeviationOfSmallBands) {
    EXPECT_EQ(medianAbsoluteDeviation(std::vector<double>{}), 0.0);
    EXPECT_DOUBLE_EQ(medianAbsoluteDeviation(std::vector<double>{-5}), 5 / 0.6745);
    EXPECT_DOUBLE_EQ(medianAbsoluteDeviation(std::vector<double>{1, -2, 3}), 2 / 0.6745);
    EXPECT_DOUBLE_EQ(medianAbsoluteDeviation(std::vector<double>{-4, 1, 3, -2}), 2.5 / 0.6745);
    // Long bands, with ties and zeros of both signs, against a full sort; the longest read in
    // parts on threads too.
    WorkerPool three(3);
    for (const std::size_t n : {10000ul, 10001ul, 300001ul}) {
        std::vector<double> band = gaussianNoise(n, 1.0, n);
        for (std::size_t i = 0; i < n; i += 7)
            band[i] = i % 2 ? -0.0 : 0.0;
        for (std::size_t i = 3; i < n; i += 11)
            band[i] = -band[i - 1];
        std::vector<double> sorted;
        for (const double x : band)
            sorted.push_back(std::fabs(x));
        std::sort(sorted.begin(), sorted.end());
        const double median = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
        EXPECT_EQ(medianAbsoluteDeviation(band), median / 0.6745) << n;
        EXPECT_EQ(medianAbsoluteDeviation(band, &three), median / 0.6745) << n;
    }
}

TEST(NeighBlockTest, ShrinksEachBlockByItsWindowsEnergy) {
    // count 8: L0 = floor(log(8) / 2) = 1, L1 = 1, L = 3: every coefficient is its own block,
    // seen with its two neighbours (cyclically).
    std::vector<double> band = {0, 0, 10, 0, 0, 0, 0, 1};
    NeighBlock::shrink(band, 1, 1.0, 8);
    // The factor is 1 - cut / energy, but not below 0: the 1 at index 7 sees positions 6, 7 and 0,
    // whose energy 1 is less than cut, and is removed.
    const double cut = NeighBlock::lambda * 3;
    EXPECT_EQ(band, (std::vector<double>{0, 0, 10 * (1 - cut / 100), 0, 0, 0, 0, 0}));

    // Two interleaved sequences are shrunk apart: the even positions see 10, the odd ones 4.
    std::vector<double> interleaved = {10, 4, 0, 0, 0, 0, 0, 0};
    NeighBlock::shrink(interleaved, 2, 1.0, 8);
    EXPECT_DOUBLE_EQ(interleaved[0], 10 * (1 - cut / 100));
    EXPECT_DOUBLE_EQ(interleaved[1], 4 * (1 - cut / 16));

    // count 100: L0 = 2, L1 = 1, L = 4; the blocks (0 1) and (2 3) share the window energy 25 + 9.
    std::vector<double> pairs(100, 0.0);
    pairs[1] = 5;
    pairs[2] = 3;
    NeighBlock::shrink(pairs, 1, 1.0, 100);
    // Block (0 1) sees positions 99 to 2 and block (2 3) positions 1 to 4, so both windows hold
    // the 5 and the 3.
    const double factor = 1 - NeighBlock::lambda * 4 / 34;
    EXPECT_DOUBLE_EQ(pairs[1], 5 * factor);
    EXPECT_DOUBLE_EQ(pairs[2], 3 * factor);
}

// The Laplace prior convolved with N(0, 1), and the posterior of mu, by the trapezoid rule.
constexpr double a = EmpiricalBayes::scale;
double laplace(double mu) {
    return 0.5 * a * std::exp(-a * std::fabs(mu));
}

// The two ends count half. From -40 to 40 the step is 0.0004 and the kink of laplace at 0 falls,
// up to rounding, on a grid point.
double integrate(const std::function<double(double)>& f, double lo, double hi) {
    const int steps = 200000;
    const double h = (hi - lo) / steps;
    double sum = 0.5 * (f(lo) + f(hi));
    for (int i = 1; i < steps; ++i)
        sum += f(lo + i * h);
    return sum * h;
}

// Needs y >= 0, since it looks for a median at or above 0 only; the caller restores the sign. The
// prior puts mass 1 - w on exactly 0, so the median stays 0 until more than half of the posterior
// lies above 0.
double numericPosteriorMedian(double y, double w) {
    const auto nonzero = [&](double mu) {
        return w * laplace(mu) * NormalDistribution::density(y - mu);
    };
    const double total = (1 - w) * NormalDistribution::density(y) + integrate(nonzero, -40, 40);
    const double aboveZero = integrate(nonzero, 0, 40) / total;
    if (aboveZero <= 0.5)
        return 0.0;
    double lo = 0, hi = 40;
    // The mass above mid falls as mid rises, so a mass over one half moves lo up. Forty halvings
    // of 40 leave about 4e-11, far below the 1e-4 the test allows.
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (integrate(nonzero, mid, 40) / total > 0.5 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TEST(EmpiricalBayesTest, BetaAndThePosteriorMedianMatchNumericalIntegration) {
    for (const double y : {0.0, 0.7, 2.0, 4.5}) {
        const double g = integrate(
            [&](double mu) { return laplace(mu) * NormalDistribution::density(y - mu); }, -40, 40);
        EXPECT_NEAR(EmpiricalBayes::beta(y), g / NormalDistribution::density(y) - 1, 1e-6) << y;
    }
    // A band of pure noise with a few large values: an interior weight.
    std::vector<double> band = gaussianNoise(512, 1.0, 5);
    for (int i = 0; i < 40; ++i)
        band[static_cast<std::size_t>(i) * 12] += 6.0;
    const EmpiricalBayes fit(band, 1.0, band.size());
    const double w = fit.weight();
    // A zero score marks the maximum only inside (0, 1); at either end the likelihood can peak
    // with a nonzero slope.
    ASSERT_GT(w, 0.0);
    ASSERT_LT(w, 1.0);
    // Apart from terms without w, the log likelihood is the sum of log(1 + w beta(y)); this adds
    // up its derivative in w.
    double score = 0.0;
    for (const double y : band) {
        const double b = EmpiricalBayes::beta(y);
        score += b / (1 + w * b);
    }
    EXPECT_NEAR(score, 0.0, 1e-6 * band.size()) << "w maximises the marginal likelihood";
    for (const double y : {-5.0, 1.0, 2.5, 3.2, 6.0}) {
        EXPECT_NEAR(fit.posteriorMedian(y),
                    std::copysign(numericPosteriorMedian(std::fabs(y), w), y), 1e-4)
            << y;
    }
    // The threshold is where the posterior median leaves 0.
    EXPECT_EQ(fit.posteriorMedian(fit.threshold() * (1 - 1e-9)), 0.0);
    EXPECT_GT(fit.posteriorMedian(fit.threshold() + 1e-3), 0.0);
    EXPECT_EQ(numericPosteriorMedian(fit.threshold() - 1e-3, w), 0.0);
    EXPECT_GT(numericPosteriorMedian(fit.threshold() + 1e-3, w), 0.0);
}

TEST(EmpiricalBayesTest, PureNoiseTakesTheUniversalThresholdAndPureSignalNone) {
    const std::vector<double> noise = gaussianNoise(1024, 2.0, 9);
    const EmpiricalBayes quiet(noise, 2.0, noise.size());
    // The threshold is in units of sigma: the band has deviation 2, yet no factor 2 appears here.
    EXPECT_NEAR(quiet.threshold(), std::sqrt(2 * std::log(1024.0)), 1e-9);
    const std::vector<double> loud(64, 30.0);
    const EmpiricalBayes busy(loud, 1.0, loud.size());
    // Weight 1 leaves no prior mass at 0, so nothing is set to 0 and the threshold vanishes.
    EXPECT_EQ(busy.weight(), 1.0);
    EXPECT_EQ(busy.threshold(), 0.0);
}

TEST(NormalDistributionTest, QuantileInvertsTheCdf) {
    for (const double p : {1e-300, 1e-12, 0.01, 0.3, 0.5, 0.75, 0.99, 1 - 1e-12}) {
        const double x = NormalDistribution::quantile(p);
        // The ratio tests relative error; an absolute tolerance would say nothing about p =
        // 1e-300.
        EXPECT_NEAR(NormalDistribution::cdf(x) / p, 1.0, 1e-12) << p;
    }
    EXPECT_NEAR(NormalDistribution::quantile(0.75), 0.6744897501960817, 1e-15);
    EXPECT_EQ(NormalDistribution::quantile(0), -HUGE_VAL);
    EXPECT_EQ(NormalDistribution::quantile(1), HUGE_VAL);
}

} // namespace
