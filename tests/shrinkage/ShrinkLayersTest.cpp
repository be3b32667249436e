/*
 * Checks shrinkLayers, which thresholds the bands of a wavelet transform one pass per layer and
 * writes the result to a second series. Small cases are worked out by hand; larger ones are
 * compared bit for bit with literalShrink, a plain version of the same procedure, or with a
 * transform reused between calls. The warnings matter as much as the samples: a pass beyond the
 * available depth has to write the same lines in the same order, which the helpers warnings and
 * pass put together.
 */
#include "shrinkage/shrinkLayers.h"
#include "support/SeriesSupport.h"
#include "support/TestSupport.h"
#include "transform/WSymlet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace wshrink;

namespace {

// A sine of amplitude 1 with noise of deviation 0.3. The generator is seeded anew on each call, so
// the same n gives the same samples again.
std::vector<double> noisySignal(int n) {
    std::mt19937 random(99);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(i * 0.05) + noise(random);
    return x;
}

std::string warnings(const char* member, int maxLevels) {
    return std::string(member) + "() warning: Selected layer with maximum number " +
           std::to_string(maxLevels) + ".\r\n";
}

// The order is that of the calls in one pass. The thresholdLayer line is missing when no
// coefficient lies below the cut, because the pass then ends early.
std::string pass(int maxLevels, bool thresholded) {
    return warnings("statisticsLayer", maxLevels) + warnings("getLayer", maxLevels) +
           (thresholded ? warnings("thresholdLayer", maxLevels) : "");
}

} // namespace

// Six samples with order 4 allow no level: the samples themselves are thresholded.
TEST(ShrinkLayers, SeriesTooShortForAnyLevel) {
    // With 1.5 only the four samples of size 1 fall below the cut; their deviation is 1, so the
    // threshold 1.5 zeroes them. With 1.0 the threshold is exactly 1, and samples equal to it
    // stay. With 2.0 all six fall below the cut: their deviation is sqrt(204 / 6), about 5.83, and
    // the threshold 11.66 zeroes everything. In the last row the second pass meets only zeros,
    // none of them below a cut of 0, so its thresholdLayer warning is absent.
    const struct {
        double parameter;
        int layers;
        std::vector<double> expected;
        std::string diagnostics;
    } cases[] = {
        {1.5, 1, {0, 0, 0, 0, 10, -10}, pass(0, true)},
        {1.0, 1, {1, -1, 1, -1, 10, -10}, pass(0, true)},
        {2.0, 1, {0, 0, 0, 0, 0, 0}, pass(0, true)},
        {2.0, 2, {0, 0, 0, 0, 0, 0}, pass(0, true) + pass(0, false)},
    };
    for (const auto& c : cases) {
        WSeries source, result;
        load(source, {1, -1, 1, -1, 10, -10});
        CapturedDiagnostics out;
        shrinkLayers(source, 4, c.layers, c.parameter, result);
        EXPECT_EQ(values(result), c.expected) << c.parameter << " " << c.layers;
        EXPECT_EQ(out.text(), c.diagnostics) << c.parameter << " " << c.layers;
        EXPECT_EQ(values(source), (std::vector<double>{1, -1, 1, -1, 10, -10}));
    }
}

TEST(ShrinkLayers, NoLayerGivesTheSourceBitForBit) {
    const std::vector<double> x = noisySignal(512);
    for (int layers : {0, -2, INT_MIN}) {
        // The result starts with another length, so the call also has to bring it to the source's
        // size.
        WSeries source, result(3);
        load(source, x);
        CapturedDiagnostics out;
        shrinkLayers(source, 8, layers, 4.0, result);
        EXPECT_TRUE(sameBits(values(result), x)) << layers;
        EXPECT_EQ(out.text(), "");
    }
}

TEST(ShrinkLayers, NothingChangesWithoutARobustSet) {
    const std::vector<double> x = noisySignal(512);
    // No pass runs for -1 layers, and a parameter of 0 or less gives a cut that no absolute value
    // lies below. The tolerance allows for the rounding of a transform and its inverse, unlike the
    // bitwise test above.
    for (const auto& [layers, parameter] : {std::pair{-1, 4.0}, {6, 0.0}, {6, -2.0}}) {
        WSeries source, result;
        load(source, x);
        CapturedDiagnostics out;
        shrinkLayers(source, 8, layers, parameter, result);
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR(result.data[i], x[static_cast<std::size_t>(i)], 1e-12);
        EXPECT_EQ(out.text(), "");
    }
}

// The window's defaults: one level, only the finest detail band can change.
TEST(ShrinkLayers, OneLayerChangesOnlyTheFinestBand) {
    const std::vector<double> x = noisySignal(512);
    WSeries source, result;
    load(source, x);
    CapturedDiagnostics out;
    shrinkLayers(source, 8, 1, 4.0, result);
    EXPECT_EQ(out.text(), "");

    // Both series are transformed again by one level to compare their bands. In the work array the
    // detail coefficients are at the odd indices, so the even ones must agree.
    WSymlet t(8, 0);
    t.forward(source, 1);
    WSymlet r(8, 0);
    r.forward(result, 1);
    for (int i = 0; i < 512; i += 2)
        ASSERT_NEAR(r.work->data[i], t.work->data[i], 1e-12) << i;
    // Counts details that were nonzero in the source and are gone in the result. The result went
    // through an inverse and a forward transform, so anything below 1e-12 counts as zero. Of the
    // 256 details, more than 100 have to vanish.
    int zeroed = 0;
    for (int i = 1; i < 512; i += 2)
        zeroed += std::fabs(r.work->data[i]) < 1e-12 && std::fabs(t.work->data[i]) > 1e-12;
    EXPECT_GT(zeroed, 100);
}

namespace {

// The procedure written out pass by pass, with no shortcut for repeated passes.
void literalShrink(const WSeries& source, int order, int layers, double parameter,
                   WSeries& result) {
    WSymlet t(order, 0);
    WSeries layer;
    t.forward(source, layers);
    for (int i = 1; i <= layers; ++i) {
        double sigma1 = 0;
        t.statisticsLayer(i, sigma1);
        t.getLayer(layer, i);
        // The first estimate only decides which coefficients count as noise. The threshold itself
        // comes from the deviation of that subset, so a few large coefficients do not inflate it.
        const double cut = parameter * sigma1;
        int count = 0;
        double sum = 0, squares = 0;
        for (int k = 0; k < layer.length; ++k)
            if (std::fabs(layer.data[k]) < cut) {
                sum += layer.data[k];
                ++count;
            }
        // Avoids dividing by zero, and also skips thresholdLayer together with the warning it
        // would write.
        if (count == 0)
            continue;
        const double mean = sum / count;
        for (int k = 0; k < layer.length; ++k)
            if (std::fabs(layer.data[k]) < cut)
                squares += (layer.data[k] - mean) * (layer.data[k] - mean);
        // The deviation is taken around the subset's own mean and divided by count, not count - 1.
        // Changing either would break the bitwise comparison.
        t.thresholdLayer(i, parameter * std::sqrt(squares / count));
    }
    t.inverse(result, -1);
}

} // namespace

TEST(ShrinkLayers, LayersBeyondTheDepthMatchThePassByPassProcedure) {
    const struct {
        int n, order, layers;
        double parameter;
    } cases[] = {{512, 8, 8, 4.0},
                 {512, 8, 40, 1.0},
                 {300, 3, 60, 0.7},
                 {97, 2, 25, 2.0},
                 {10, 8, 30, 1.2},
                 {512, 8, 6, 4.0},
                 {3079, 8, 6, 4.0},
                 {2048, 30, 3, 2.5},
                 // Series that the thresholds walk through in several stretches.
                 {9001, 8, 7, 3.0},
                 {20480, 2, 14, 1.0}};
    for (const auto& c : cases) {
        WSeries source, fast, literal;
        load(source, noisySignal(c.n));
        CapturedDiagnostics fastOut;
        shrinkLayers(source, c.order, c.layers, c.parameter, fast);
        // Taken before the second capture starts, so it holds the text of the fast run alone.
        const std::string fastText = fastOut.text();
        CapturedDiagnostics literalOut;
        literalShrink(source, c.order, c.layers, c.parameter, literal);
        EXPECT_TRUE(sameBits(values(fast), values(literal))) << c.n << " " << c.layers;
        EXPECT_EQ(fastText, literalOut.text()) << c.n << " " << c.layers;
    }
    // 512 samples, order 8, 8 layers: passes 7 and 8 treat band 6 again.
    WSeries source, result;
    load(source, noisySignal(512));
    CapturedDiagnostics out;
    shrinkLayers(source, 8, 8, 4.0, result);
    // rfind with position 0 matches only at the start, so this asks whether the text begins with
    // the warnings of pass 7. Passes 1 to 6 lie within the depth and write none.
    EXPECT_EQ(out.text().rfind(warnings("statisticsLayer", 6) + warnings("getLayer", 6), 0), 0u);
}

// Up to the largest int the loop ends, writing every pass's warnings.
TEST(ShrinkLayers, LargestLayerCountEnds) {
    WSeries source, result;
    load(source, {1, -1, 1, -1, 10, -10});
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    DiagnosticStream::setTarget(sink);
    // A loop of the form i <= layers with an int counter, as in literalShrink, could not end at
    // this count. The text goes to /dev/null because two lines for each of two billion passes
    // would not fit in memory.
    shrinkLayers(source, 4, INT_MAX, 2.0, result);
    // The stream lets go of the sink before it is closed, so no later message can go to a closed
    // file.
    DiagnosticStream::setTarget(nullptr);
    std::fclose(sink);
    EXPECT_EQ(values(result), (std::vector<double>{0, 0, 0, 0, 0, 0}));

    CapturedDiagnostics out;
    shrinkLayers(source, 4, 1000, 2.0, result);
    std::string expected = pass(0, true);
    // The first pass zeroes all samples, so the other 999 find nothing below their cut and write
    // two lines each.
    for (int i = 1; i < 1000; ++i)
        expected += pass(0, false);
    EXPECT_EQ(out.text(), expected);
}

namespace {

// One transform kept across calls of other lengths, orders and depths, some beyond the depth,
// gives what a fresh transform gives, bit for bit.
TEST(ShrinkLayers, AKeptTransformGivesWhatAFreshOneGives) {
    struct Call {
        int n, order, layers;
    };
    CapturedDiagnostics warnings;
    WSymlet kept(8, 0);
    // The last call repeats the first after longer, shorter and higher-order ones, so anything
    // those left behind in the kept transform would show.
    for (const Call c : {Call{512, 8, 3}, Call{1000, 8, 5}, Call{77, 4, 2}, Call{512, 30, 1},
                         Call{4096, 2, 20}, Call{512, 8, 3}}) {
        SCOPED_TRACE(std::to_string(c.n) + " samples, order " + std::to_string(c.order));
        WSeries source, fresh, reused;
        load(source, noisySignal(c.n));
        shrinkLayers(source, c.order, c.layers, 4.0, fresh);
        // shrinkLayersWith takes no order, so the kept transform has to be given it beforehand.
        kept.setOrder(c.order);
        shrinkLayersWith(kept, source, c.layers, 4.0, reused);
        EXPECT_TRUE(sameBits(values(fresh), values(reused)));
    }
}

} // namespace
