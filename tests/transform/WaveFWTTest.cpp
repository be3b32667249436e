#include "transform/WaveFWT.h"
#include "filters/SymletTable.h"
#include "parallel/WorkerPool.h"
#include "support/ReferenceTransform.h"
#include "support/SeriesSupport.h"
#include "transform/InstructionSet.h"
#include "transform/WSymlet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

// Selects an instruction set for the object's lifetime.
class SelectedIsa {
public:
    explicit SelectedIsa(InstructionSet::Isa isa) : previous(InstructionSet::active().isa) {
        InstructionSet::select(isa);
    }
    ~SelectedIsa() { InstructionSet::select(previous); }
    SelectedIsa(const SelectedIsa&) = delete;
    SelectedIsa& operator=(const SelectedIsa&) = delete;

private:
    InstructionSet::Isa previous;
};

// Runs `depth` levels forward and back in both the engine and the literal loops and requires the
// same bits after each, and the untouched last sample of an odd length.
::testing::AssertionResult matchesLiteralLoops(int order, const std::vector<double>& x, int packet,
                                               int depth) {
    const std::size_t n = x.size();
    WSymlet t(order, packet);
    WSeries input;
    load(input, x);
    t.forward(input, depth);
    std::vector<double> expected = x;
    reference::forward(expected, tableOf(order), packet, depth);
    if (!sameBits(t.work->data, expected.data(), n))
        return ::testing::AssertionFailure() << "forward";
    t.inverseLevels(-1);
    reference::inverse(expected, tableOf(order), packet, depth);
    if (!sameBits(t.work->data, expected.data(), n))
        return ::testing::AssertionFailure() << "inverse";
    if (n % 2 && !sameBits(&t.work->data[n - 1], &x[n - 1], 1))
        return ::testing::AssertionFailure() << "last sample touched";
    // The inverse straight into a caller's series gives the same bits.
    WSymlet rebuilt(order, packet);
    rebuilt.forward(input, depth);
    WSeries output;
    rebuilt.rebuild(output);
    if (output.length != static_cast<int>(n) || !sameBits(output.data, expected.data(), n))
        return ::testing::AssertionFailure() << "rebuild";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(WSymlet, SetOrderPicksTheTable) {
    for (int order = 2; order <= 30; ++order) {
        WSymlet t(order, 0);
        EXPECT_EQ(t.filterLength, 2 * order);
        EXPECT_EQ(t.coefficients, symletTable[order - 2].taps);
    }
    for (int order : {0, 1, -3, 31, 100}) {
        WSymlet t(order, 1);
        EXPECT_EQ(t.filterLength, 4) << order;
        EXPECT_EQ(t.coefficients, symletTable[0].taps);
        EXPECT_EQ(t.packet, 1);
        EXPECT_EQ(t.level, 0);
        EXPECT_EQ(t.maxLevels, 0);
    }
}

TEST(WSymlet, ImpulseOfOrderTwo) {
    WSymlet t(2, 0);
    WSeries impulse(16);
    impulse.data[0] = 1.0;
    t.forward(impulse, 1);
    const double* h = t.coefficients;
    std::vector<double> expected(16, 0.0);
    expected[0] = h[1];
    expected[1] = -h[2];
    expected[14] = h[3];
    expected[15] = -h[0];
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t.work->data[i], expected[i]) << i;
    WSeries back;
    t.inverse(back, -1);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back.data[i], i == 0 ? 1.0 : 0.0, 1e-12);
}

// Every order, both modes, odd and even lengths (including nodes of exactly filterLength
// coefficients), every depth and every instruction set: the fast steps agree with the literal
// loops to the bit, and positions that no step may touch keep their input bits.
TEST(WSymlet, StepsMatchTheLiteralLoopsBitForBit) {
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        const SelectedIsa selected(isa);
        ASSERT_EQ(InstructionSet::active().isa, isa);
        for (int order = 2; order <= 30; ++order) {
            const int taps = 2 * order;
            for (int n : {taps, taps + 1, 2 * taps + 3, 97, 256, 300}) {
                if (n < taps)
                    continue;
                const std::vector<double> x =
                    randomSignal(n, static_cast<unsigned>(order * 1000 + n));
                for (int packet : {0, 1})
                    for (int depth = 1; depth <= reference::maxLevels(n, taps); ++depth)
                        ASSERT_TRUE(matchesLiteralLoops(order, x, packet, depth))
                            << InstructionSet::name(isa) << " order " << order << " n " << n
                            << " packet " << packet << " depth " << depth;
            }
        }
    }
}

// Nodes long enough to be worked in several blocks (a partial last one included), output counts
// that leave every vector tail, strides up to 2^10, and levels whose outputs split into equal
// parts per lane for several levels (6144: a part's last block is partial; 16385: odd).
TEST(WSymlet, LongNodesMatchTheLiteralLoopsBitForBit) {
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        const SelectedIsa selected(isa);
        ASSERT_EQ(InstructionSet::active().isa, isa);
        for (int order : {2, 3, 8, 21, 30})
            for (int n : {2048, 3079, 4133, 6144, 16385}) {
                const std::vector<double> x = randomSignal(n, static_cast<unsigned>(order + n));
                const int levels = reference::maxLevels(n, 2 * order);
                for (int packet : {0, 1})
                    for (int depth : {1, 2, levels})
                        ASSERT_TRUE(matchesLiteralLoops(order, x, packet, depth))
                            << InstructionSet::name(isa) << " order " << order << " n " << n
                            << " packet " << packet << " depth " << depth;
            }
    }
}

// Series whose nodes exceed a second-level cache, where the last step on a copy of the chain
// hands the approximation to the next copy itself (odd and even lengths, a partial last block,
// depths that stop before the handover and past it): the sweeps above stay below that size.
TEST(WSymlet, SeriesBeyondTheCacheMatchTheLiteralLoopsBitForBit) {
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        const SelectedIsa selected(isa);
        for (int order : {2, 8, 30})
            for (int n : {300000, 135171}) {
                const std::vector<double> x = randomSignal(n, static_cast<unsigned>(order + n));
                for (int depth : {2, 4, reference::maxLevels(n, 2 * order)})
                    ASSERT_TRUE(matchesLiteralLoops(order, x, 0, depth))
                        << InstructionSet::name(isa) << " order " << order << " n " << n
                        << " depth " << depth;
            }
    }
}

// Series beyond the size from which a forward() and a rebuild() run their first levels tile by
// tile, for every instruction set. The work series that a rebuild leaves goes back to the input
// too. The literal loops run once per case.
TEST(WSymlet, TiledSeriesMatchTheLiteralLoopsBitForBit) {
    constexpr int full = -1;
    const struct {
        const char* name;
        int n;
        int order;
        int depth;
    } cases[] = {
        {"six tiled levels, a last tile of one output, deeper levels after", (1 << 21) + 65, 8,
         full},
        {"a depth that ends within the tiled levels", (1 << 21) + 65, 2, 3},
        {"long windows: five tiled levels", (1 << 21) + 65, 30, full},
        {"an odd approximation after three tiled levels", (1 << 21) + 8, 8, full},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.n * static_cast<long long>(sizeof(double)), WaveFWT::tiledBeyondBytes);
        const std::vector<double> x = randomSignal(c.n, static_cast<unsigned>(c.order + c.n));
        WSeries input;
        load(input, x);
        const int depth = c.depth == full ? reference::maxLevels(c.n, 2 * c.order) : c.depth;
        std::vector<double> bands = x;
        reference::forward(bands, tableOf(c.order), 0, depth);
        std::vector<double> rebuilt = bands;
        reference::inverse(rebuilt, tableOf(c.order), 0, depth);
        // The tiles run on one thread, and on three (a run of tiles each).
        WorkerPool three(3);
        for (InstructionSet::Isa isa : InstructionSet::supportedIsas())
            for (WorkerPool* pool : {static_cast<WorkerPool*>(nullptr), &three}) {
                const SelectedIsa selected(isa);
                const std::string where = std::string(c.name) + ", " + InstructionSet::name(isa) +
                                          (pool ? ", 3 threads" : ", 1 thread");
                WSymlet t(c.order, 0);
                t.setWorkers(pool);
                t.forward(input, depth);
                ASSERT_TRUE(sameBits(t.work->data, bands.data(), x.size())) << where;
                WSeries output;
                t.rebuild(output);
                ASSERT_TRUE(sameBits(output.data, rebuilt.data(), x.size())) << where;
                t.inverseLevels(-1);
                ASSERT_TRUE(sameBits(t.work->data, rebuilt.data(), x.size())) << where;
            }
    }
}

// Levels taken a few at a time, so that runs of levels start below level 0 (where the node lies
// at a stride in the work series) and end above the deepest: after each call the work series
// holds the literal loops' bits.
TEST(WSymlet, LevelsInPiecesMatchTheLiteralLoopsBitForBit) {
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        const SelectedIsa selected(isa);
        for (int order : {2, 8, 30})
            for (int n : {300, 3079, 8192})
                for (int packet : {0, 1}) {
                    const std::vector<double> x =
                        randomSignal(n, static_cast<unsigned>(order * 7 + n));
                    const std::vector<double> h = tableOf(order);
                    const int levels = reference::maxLevels(n, 2 * order);
                    WSymlet t(order, packet);
                    WSeries input;
                    load(input, x);
                    t.forward(input, 0);
                    std::vector<double> expected = x;
                    const auto where = [&](const char* what, int level) {
                        return ::testing::Message()
                               << InstructionSet::name(isa) << " order " << order << " n " << n
                               << " packet " << packet << " " << what << " to level " << level;
                    };
                    for (int l = 0; l < levels;) {
                        const int more = std::min(l % 3 + 1, levels - l);
                        t.forwardLevels(more);
                        for (int k = l; k < l + more; ++k)
                            for (long long a = 0; a < (packet ? 1LL << k : 1); ++a)
                                reference::forwardStep(expected, h, k, a);
                        l += more;
                        ASSERT_TRUE(sameBits(t.work->data, expected.data(), x.size()))
                            << where("forward", l);
                    }
                    for (int l = levels; l > 0;) {
                        const int fewer = std::min(4 - l % 3, l);
                        t.inverseLevels(fewer);
                        for (int k = l - 1; k >= l - fewer; --k)
                            for (long long a = 0; a < (packet ? 1LL << k : 1); ++a)
                                reference::inverseStep(expected, h, k, a);
                        l -= fewer;
                        ASSERT_TRUE(sameBits(t.work->data, expected.data(), x.size()))
                            << where("inverse", l);
                    }
                }
    }
}

TEST(WSymlet, ReconstructsEveryOrderInBothModes) {
    for (int order = 2; order <= 30; ++order)
        for (int packet : {0, 1})
            for (int n : {512, 1000, 2047}) {
                const std::vector<double> x = randomSignal(n, static_cast<unsigned>(order + n));
                WSeries input, output;
                load(input, x);
                WSymlet t(order, packet);
                t.forward(input, -1);
                t.inverse(output, -1);
                ASSERT_EQ(output.length, n);
                // Where no level runs, rebuild() gives the input back as it is.
                WSymlet untouched(order, packet);
                WSeries same;
                untouched.forward(input, 0);
                untouched.rebuild(same);
                EXPECT_TRUE(same.length == n && sameBits(same.data, x.data(), x.size()));
                double worst = 0.0;
                for (int i = 0; i < n; ++i)
                    worst =
                        std::max(worst, std::fabs(output.data[i] - x[static_cast<std::size_t>(i)]));
                EXPECT_LT(worst, 1e-9) << "order " << order << " packet " << packet << " n " << n;
                EXPECT_EQ(t.level, 0);
            }
}

TEST(WSymlet, ConstantInputGoesToTheApproximation) {
    for (int order : {2, 3, 8, 17, 30}) {
        WSymlet t(order, 0);
        WSeries c(1024);
        std::fill(c.data, c.data + c.length, 3.0);
        t.forward(c, -1);
        const int J = t.level;
        const long long step = 1LL << J;
        const double approximation = 3.0 * std::pow(2.0, J / 2.0);
        for (int i = 0; i < c.length; ++i) {
            const double expected = i % step == 0 ? approximation : 0.0;
            ASSERT_NEAR(t.work->data[i], expected, 1e-11 * approximation) << order << " " << i;
        }
    }
}

TEST(WSymlet, AnalysisKeepsEnergy) {
    for (int order = 2; order <= 30; ++order) {
        const std::vector<double> x = randomSignal(4 * order + 2, static_cast<unsigned>(order));
        WSeries input;
        load(input, x);
        WSymlet t(order, 0);
        t.forward(input, 1);
        double before = 0, after = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            before += x[i] * x[i];
            after += t.work->data[i] * t.work->data[i];
        }
        EXPECT_NEAR(before, after, 1e-11 * before) << order;
    }
}

// N = 100, three plain levels: bands of 12, 12, 25 and 50 coefficients and the level-2 leftover
// at position 96.
TEST(WSymlet, OddNodeLeavesItsLastCoefficient) {
    const std::vector<double> x = randomSignal(100, 5);
    WSeries input;
    load(input, x);
    WSymlet two(2, 0), three(2, 0);
    two.forward(input, 2);
    three.forward(input, 3);
    EXPECT_EQ(three.level, 3);
    EXPECT_TRUE(sameBits(&three.work->data[96], &two.work->data[96], 1));
    for (int p = 1; p < 100; p += 2)
        EXPECT_TRUE(sameBits(&three.work->data[p], &two.work->data[p], 1)) << "level-1 band " << p;
    for (int p = 2; p < 100; p += 4)
        EXPECT_TRUE(sameBits(&three.work->data[p], &two.work->data[p], 1)) << "level-2 band " << p;
}
