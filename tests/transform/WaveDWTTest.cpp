/*
 * Checks the level bookkeeping that the transforms share: how many levels fit, how requested
 * counts are clamped, and in which order the steps run. A recording subclass replaces the
 * arithmetic with a log, so the order can be compared exactly. The last tests use a real WSymlet
 * to check how series are copied and resized on the way in and out.
 */
#include "transform/WaveDWT.h"
#include "transform/WSymlet.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

using namespace wshrink;

namespace {

// A driver whose steps only record that they ran.
class RecordingTransform : public WaveDWT {
public:
    RecordingTransform(int taps, int packet) : WaveDWT(1, packet) { filterLength = taps; }
    void forwardStep(int l, int a) override { steps.push_back({l, a}); }
    // Level 0 has to differ from its forward entry, which plain negation would not achieve: level
    // 0 becomes -1 and level 2 becomes -3.
    void inverseStep(int l, int a) override { steps.push_back({-1 - l, a}); }
    std::vector<std::pair<int, int>> steps; // inverse levels recorded as -1 - level
};

std::unique_ptr<WSeries> ramp(int n) {
    auto s = std::make_unique<WSeries>(n);
    for (int i = 0; i < n; ++i)
        s->data[i] = i + 1;
    return s;
}

} // namespace

// A level fits while the halved length is at least the tap count: 512 with 60 taps passes at 512,
// 256, 128 and 64, giving 4.
TEST(WaveDWT, CountsLevels) {
    const struct {
        int n, taps, levels;
    } cases[] = {{512, 16, 6}, {512, 4, 8}, {512, 60, 4}, {100, 4, 5},
                 {64, 60, 1},  {15, 16, 0}, {16, 16, 1},  {INT_MAX, 4, 29}};
    for (const auto& c : cases) {
        RecordingTransform t(c.taps, 0);
        EXPECT_EQ(t.maxLevels, 0);
        t.work->length = c.n; // computeLevels reads the length only
        EXPECT_EQ(t.computeLevels(), c.levels) << c.n << " " << c.taps;
        EXPECT_EQ(t.maxLevels, c.levels);
        // Restores the length that matches the array before the transform is destroyed.
        t.work->length = 1;
    }
}

// The lowest `level` bits of the node number are mirrored and higher bits dropped: at level 2,
// node 5 (101) keeps 01, which becomes 10, or 2. A level of 0 or less gives 0.
TEST(WaveDWT, NodeOffsetReversesBits) {
    const int cases[][3] = {{3, 1, 4}, {3, 6, 3}, {2, 5, 2}, {0, 7, 0}, {-2, 7, 0},
                            {2, 0, 0}, {2, 1, 2}, {2, 2, 1}, {2, 3, 3}, {29, 1, 1 << 28}};
    for (const auto& c : cases)
        EXPECT_EQ(WaveDWT::nodeOffset(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

// -1 asks for the full depth, anything lower for nothing, and a count that is too large stops at
// 6. In packet mode level l has 2^l nodes, so level 1 has two steps.
TEST(WaveDWT, LevelCountsClampAndRunInOrder) {
    using Steps = std::vector<std::pair<int, int>>;
    const auto input = ramp(512);
    const struct {
        int packet, count, level;
        Steps steps;
    } cases[] = {
        {0, -1, 6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {0, 0, 0, {}},
        {0, 2, 2, {{0, 0}, {1, 0}}},
        {0, 100, 6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {0, INT_MAX, 6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {0, -2, 0, {}},
        {0, INT_MIN, 0, {}},
        {1, 2, 2, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const auto& c : cases) {
        RecordingTransform t(16, c.packet);
        t.forward(*input, c.count);
        EXPECT_EQ(t.level, c.level) << c.count;
        EXPECT_EQ(t.maxLevels, 6);
        EXPECT_EQ(t.steps, c.steps) << c.count;
    }
}

TEST(WaveDWT, InverseUndoesCoarsestFirst) {
    RecordingTransform t(4, 1);
    t.forward(*ramp(16), 3);
    t.steps.clear();
    t.inverseLevels(2);
    EXPECT_EQ(t.level, 1);
    EXPECT_EQ(t.steps, (std::vector<std::pair<int, int>>{
                           {-3, 0}, {-3, 1}, {-3, 2}, {-3, 3}, {-2, 0}, {-2, 1}}));
    // Neither call may change the level: 0 asks for nothing, and of the negative counts just -1
    // has a meaning.
    t.inverseLevels(0);
    t.inverseLevels(-7);
    EXPECT_EQ(t.level, 1);
    t.inverseLevels(50);
    EXPECT_EQ(t.level, 0);
    t.forwardLevels(1);
    t.forwardLevels(1);
    EXPECT_EQ(t.level, 2) << "successive calls deepen from where the transform stands";
}

TEST(WaveDWT, CountBelowMinusOneKeepsLevel) {
    RecordingTransform t(4, 0);
    t.forward(*ramp(64), 2);
    t.steps.clear();
    t.forwardLevels(-5);
    t.inverseLevels(-5);
    EXPECT_EQ(t.level, 2);
    EXPECT_TRUE(t.steps.empty());
}

TEST(WaveDWT, ForwardAndInverseResizeAndCopy) {
    WSymlet t(2, 0);
    const auto small = ramp(3);
    t.forward(*small, -1); // shorter than the filter: no level
    EXPECT_EQ(t.work->length, 3);
    EXPECT_EQ(t.level, 0);
    WSeries out(10);
    t.inverse(out, -1);
    ASSERT_EQ(out.length, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.data[i], small->data[i]);
    // The same transform grows from 3 to 40 samples, so forward() has to resize the work series to
    // each input.
    t.forward(*ramp(40), 1);
    EXPECT_EQ(t.work->length, 40);
}

TEST(WaveDWT, InverseBeforeForwardCopiesTheInitialSample) {
    WSymlet t(4, 0);
    WSeries out;
    t.inverse(out, -1);
    ASSERT_EQ(out.length, 1);
    EXPECT_EQ(out.data[0], 0.0);
}
