/*
 * Checks how a transform's coefficients are read, measured and thresholded by layer number.
 * forward() leaves them interleaved in the work series, and the layer methods address them there
 * by offset and stride. Where no level has run, the work series is still the ramp, so expected
 * values can be read off by position. Layer numbers out of range are clamped, and the captured
 * diagnostics show when a warning goes with that.
 */
#include "support/SeriesSupport.h"
#include "support/TestSupport.h"
#include "transform/WSymlet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace wshrink;

namespace {

// Order 2 (four taps) in the given mode, run forward over `levels` on 1, 2, ..., n.
struct RampTransform {
    RampTransform(int n, int levels, int packet = 0) : transform(2, packet), input(n) {
        for (int i = 0; i < n; ++i)
            input.data[i] = i + 1;
        // With 0 levels no step runs and the work series stays 1, 2, ..., n; -1 runs as many
        // levels as the length allows.
        transform.forward(input, levels);
    }
    WSymlet transform;
    WSeries input;
};

const std::string maxWarning = "() warning: Selected layer with maximum number 2.\r\n";

} // namespace

TEST(Layers, GetLayerSelectsAndClamps) {
    // Four taps allow two levels here: 8 and 4 samples are long enough, 2 are not. Layer 1 is
    // positions 1, 3, 5, 7 and layer 2 is positions 2 and 6, which hold 3 and 7.
    RampTransform r(8, 0);
    ASSERT_EQ(r.transform.maxLevels, 2);
    const struct {
        int layer;
        std::vector<double> expected;
        std::string warning;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        {1, {2, 4, 6, 8}, ""},
        {2, {3, 7}, ""},
        {3, {3, 7}, "getLayer" + maxWarning},
        {-1, {1, 2, 3, 4, 5, 6, 7, 8}, "getLayer() warning: Selected layer number 0.\r\n"},
    };
    for (const auto& c : cases) {
        CapturedDiagnostics out;
        WSeries layer;
        r.transform.getLayer(layer, c.layer);
        EXPECT_EQ(values(layer), c.expected) << c.layer;
        EXPECT_EQ(out.text(), c.warning) << c.layer;
    }
}

TEST(Layers, StatisticsArePopulationMeanAndDeviation) {
    // Layer 1 is 2, 4, 6, 8: mean 5, squared deviations 9 + 1 + 1 + 9 = 20, divided by the count 4
    // and not by 3.
    RampTransform r(8, 0);
    double deviation = 0;
    EXPECT_EQ(r.transform.statisticsLayer(1, deviation), 5.0);
    EXPECT_EQ(deviation, std::sqrt(5.0));
    EXPECT_EQ(r.transform.statisticsLayer(0, deviation), 4.5);
    EXPECT_EQ(deviation, std::sqrt(5.25));
    CapturedDiagnostics out;
    r.transform.statisticsLayer(-4, deviation);
    r.transform.statisticsLayer(7, deviation);
    EXPECT_EQ(out.text(), "statisticsLayer() warning: Selected layer number 0.\r\nstatisticsLayer" +
                              maxWarning);
}

TEST(Layers, ThresholdKeepsMagnitudesAtOrAboveTheThreshold) {
    const struct {
        int length;
        int layer;
        double threshold;
        std::vector<double> expected;
    } cases[] = {
        {8, 1, 4.0, {1, 0, 3, 4, 5, 6, 7, 8}},
        {8, 0, 0.0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {8, 0, -3.0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {8, 2, 7.5, {1, 2, 0, 4, 5, 6, 0, 8}},
        // Bands of an odd count: the last coefficient has no neighbour to go with.
        {7, 0, 7.5, {0, 0, 0, 0, 0, 0, 0}},
        {7, 1, 5.0, {1, 0, 3, 0, 5, 6, 7}},
        {7, 1, 6.5, {1, 0, 3, 0, 5, 0, 7}},
    };
    for (const auto& c : cases) {
        // Thresholding changes the work series in place, so each case starts from a new transform.
        RampTransform r(c.length, 0);
        r.transform.thresholdLayer(c.layer, c.threshold);
        EXPECT_EQ(values(*r.transform.work), c.expected)
            << c.length << " " << c.layer << " " << c.threshold;
    }
    RampTransform r(8, 0);
    CapturedDiagnostics out;
    r.transform.thresholdLayer(9, 100.0);
    EXPECT_EQ(out.text(), "thresholdLayer" + maxWarning);
}

TEST(Layers, NaNAndNegativeZeroBecomePositiveZero) {
    RampTransform r(8, 0);
    r.transform.work->data[1] = std::nan("");
    r.transform.work->data[3] = -0.0;
    r.transform.thresholdLayer(1, 1.0);
    EXPECT_EQ(r.transform.work->data[1], 0.0);
    // -0.0 compares equal to 0.0, so only the sign bit shows which zero was written.
    EXPECT_FALSE(std::signbit(r.transform.work->data[1]));
    EXPECT_FALSE(std::signbit(r.transform.work->data[3]));
}

TEST(Layers, UnperformedLevelReadsApproximationCoefficients) {
    // One of two possible levels has run, so the approximation sits at positions 0, 2, 4, 6. Layer
    // 2 is positions 2 and 6, which are still entries 1 and 3 of that approximation.
    RampTransform r(8, 1);
    WSeries approximation, layer;
    r.transform.getLayer(approximation, 0);
    CapturedDiagnostics out;
    r.transform.getLayer(layer, 2);
    EXPECT_EQ(values(layer), (std::vector<double>{approximation.data[1], approximation.data[3]}));
    EXPECT_EQ(out.text(), "");
}

TEST(Layers, PacketModeClampsToTheLastNodeSilently) {
    RampTransform flat(8, 0, 1);
    WSeries layer;
    flat.transform.getLayer(layer, 5);
    EXPECT_EQ(values(layer), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Two packet levels give four nodes of two coefficients at stride 4. Node 3 starts at offset
    // 3, so it is positions 3 and 7; larger numbers fall back to it without a warning, while a
    // negative one warns.
    RampTransform deep(8, 2, 1);
    WSeries node3;
    deep.transform.getLayer(node3, 3);
    const std::vector<double> expected = {deep.transform.work->data[3],
                                          deep.transform.work->data[7]};
    CapturedDiagnostics out;
    for (int layerNumber : {3, 4, 100}) {
        deep.transform.getLayer(layer, layerNumber);
        EXPECT_EQ(values(layer), expected) << layerNumber;
    }
    EXPECT_EQ(out.text(), "");
    deep.transform.getLayer(layer, -1);
    EXPECT_EQ(values(layer),
              (std::vector<double>{deep.transform.work->data[0], deep.transform.work->data[4]}));
    EXPECT_EQ(out.text(), "getLayer() warning: Selected layer number 0.\r\n");
}

TEST(Layers, SizesOfAHundredSamplesAtFullDepth) {
    RampTransform r(100, -1);
    ASSERT_EQ(r.transform.maxLevels, 5);
    ASSERT_EQ(r.transform.level, 5);
    // The length halves as 100, 50, 25, 12, 6, 3, and index 0 is the approximation. The sizes add
    // up to 99: the 25 coefficients at stride 4 are an odd count, and the last one, at 24 * 4 =
    // 96, has no partner.
    const int sizes[] = {3, 50, 25, 12, 6, 3};
    WSeries layer;
    for (int k = 0; k <= 5; ++k) {
        r.transform.getLayer(layer, k);
        EXPECT_EQ(layer.length, sizes[k]) << k;
    }
    // Position 96 belongs to no layer: thresholding every layer away leaves it alone.
    const double leftover = r.transform.work->data[96];
    for (int k = 0; k <= 5; ++k)
        r.transform.thresholdLayer(k, 1e300);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(r.transform.work->data[i], i == 96 ? leftover : 0.0) << i;
}

TEST(Layers, SeriesShorterThanTheFilterSelectsTheWholeSeries) {
    // Order 8 has 16 taps, more than the 6 samples, so no level can run and layer 0 is the highest
    // number.
    WSymlet t(8, 0);
    WSeries input(6);
    for (int i = 0; i < 6; ++i)
        input.data[i] = i;
    t.forward(input, 3);
    CapturedDiagnostics out;
    WSeries layer;
    t.getLayer(layer, 1);
    EXPECT_EQ(layer.length, 6);
    EXPECT_EQ(out.text(), "getLayer() warning: Selected layer with maximum number 0.\r\n");
}

TEST(Layers, OutputOfTheRightLengthIsWrittenInPlace) {
    RampTransform r(8, 0);
    WSeries out(4);
    // The same pointer afterwards proves that the array was reused and not reallocated.
    const double* array = out.data;
    r.transform.getLayer(out, 1);
    EXPECT_EQ(out.data, array);
    WSeries empty;
    r.transform.getLayer(empty, 1);
    EXPECT_EQ(values(empty), (std::vector<double>{2, 4, 6, 8}));
}
