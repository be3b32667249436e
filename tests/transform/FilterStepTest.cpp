#include "denoise/DecimatedTransform.h"
#include "denoise/StationaryTransform.h"
#include "filters/WaveletFilter.h"
#include "parallel/WorkerPool.h"
#include "tests/support/ReferenceDenoiseTransform.h"
#include "transform/InstructionSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace wshrink;

// The denoiser's transforms on FilterStep against their scalar loops, to the bit: every filter
// length class, both boundaries, lengths that are odd, short, not powers of two and longer than
// a block, every level's spacing, every instruction set the processor has, one and several
// threads.
namespace {

std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = normal(random);
    return x;
}

// Filters of 2, 8, 12, 30 and 60 taps.
const char* const wavelets[] = {"haar", "db4", "sym6", "coif5", "db30"};

struct Length {
    const char* name;
    std::size_t n;
};
const Length lengths[] = {{"two", 2},
                          {"odd, below most filters", 7},
                          {"not a power of two", 100},
                          {"odd, three blocks", 3001},
                          {"a power of two, eight blocks", 8192}};

// The deepest levels whose inputs still hold the filter, as the denoiser allows, and 1.
int deepest(std::size_t n, int taps) {
    int levels = 1;
    while ((n >> levels) >= static_cast<std::size_t>(taps))
        ++levels;
    return levels;
}

// Runs check(name, filter, length, threads pool or none) for every case, under every instruction
// set; restores the best one after.
template <class Check> void forEveryCase(Check check) {
    WorkerPool pool(3);
    for (const InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        InstructionSet::select(isa);
        for (const char* name : wavelets)
            for (const Length& length : lengths)
                for (WorkerPool* threads : {static_cast<WorkerPool*>(nullptr), &pool}) {
                    SCOPED_TRACE(std::string(InstructionSet::name(isa)) + ", " + name + ", " +
                                 length.name + (threads ? ", 3 threads" : ", 1 thread"));
                    check(WaveletFilter::named(name), length.n, threads);
                }
    }
    InstructionSet::select(InstructionSet::best());
}

TEST(FilterStepTest, DecimatedTransformIsItsScalarLoopsToTheBit) {
    forEveryCase([](const WaveletFilter& f, std::size_t n, WorkerPool* pool) {
        const std::vector<double> x = noise(n, 5);
        const int levels = deepest(n, f.length());
        for (const DenoiseBoundary boundary :
             {DenoiseBoundary::periodic, DenoiseBoundary::symmetric}) {
            DecimatedBands bands = DecimatedTransform::forward(x, f, levels, boundary, pool);
            const DecimatedBands expected = reference::decimatedForward(x, f, levels, boundary);
            ASSERT_EQ(bands.detail, expected.detail);
            ASSERT_EQ(bands.approximation, expected.approximation);
            ASSERT_EQ(bands.held, expected.held);
            // Bands no forward gives, as a denoiser leaves them.
            for (std::vector<double>& band : bands.detail)
                for (double& d : band)
                    d = d > 0.3 ? d : 0.0;
            EXPECT_EQ(DecimatedTransform::inverse(bands, f, boundary, pool),
                      reference::decimatedInverse(bands, f, boundary));
        }
    });
}

TEST(FilterStepTest, StationaryTransformIsItsScalarLoopsToTheBit) {
    forEveryCase([](const WaveletFilter& f, std::size_t n, WorkerPool* pool) {
        const std::vector<double> x = noise(n, 9);
        // Past the denoiser's depth too: spacings that wrap around the period.
        const int levels = deepest(n, f.length()) + 2;
        StationaryBands bands, expected;
        StationaryTransform::forward(x, f, levels, bands, pool);
        reference::stationaryForward(x, f, levels, expected);
        ASSERT_EQ(bands.detail, expected.detail);
        ASSERT_EQ(bands.approximation, expected.approximation);
        for (BandValues& band : bands.detail)
            for (double& d : band)
                d = d > 0.3 ? d : 0.0;
        std::vector<double> restored, literal;
        expected.detail = bands.detail;
        StationaryTransform::inverse(bands, f, restored, pool);
        reference::stationaryInverse(expected, f, literal);
        EXPECT_EQ(restored, literal);
        // The leading samples alone, as the denoiser keeps half of the symmetric period.
        for (const std::size_t keep : {std::size_t{1}, n / 2, n - 1}) {
            std::vector<double> leading;
            StationaryTransform::inverse(bands, f, leading, pool, static_cast<long long>(keep));
            ASSERT_TRUE(std::equal(literal.begin(), literal.begin() + keep, leading.begin()))
                << "the first " << keep;
        }
    });
}

TEST(FilterStepTest, OutputsInterleavedAndPairedTermsAsTheContractSays) {
    // Two inputs of 9, zero beyond; channel 0 at even positions (5 outputs), channel 1 at odd
    // ones (4), paired terms: y_c[i] = sum_q (c_2q a[i + 1 + o_2q] + c_2q+1 d[i + 1 + o_2q+1]).
    const std::vector<double> a = noise(9, 1), d = noise(9, 2);
    std::vector<double> out(9, -1.0);
    FilterStep step;
    step.inputs[0] = a.data();
    step.inputs[1] = d.data();
    step.length = 9;
    step.boundary = FilterStep::Boundary::zero;
    step.base = 1;
    step.paired = true;
    const std::vector<FilterStep::Term> terms = {
        {0.5, 0, 0}, {-0.25, 1, 0}, {2.0, 0, -2}, {3.0, 1, 1}};
    step.channels = {{terms, out.data(), 5, 2}, {terms, out.data() + 1, 4, 2}};
    FilterStep::Workspace workspace;
    step.run(workspace);
    const auto at = [](const std::vector<double>& v, long long t) {
        return t >= 0 && t < 9 ? v[static_cast<std::size_t>(t)] : 0.0;
    };
    for (long long i = 0; i < 5; ++i)
        for (int c = 0; c < 2 && (c == 0 || i < 4); ++c) {
            double sum = 0.0;
            sum += 0.5 * at(a, i + 1) + -0.25 * at(d, i + 1);
            sum += 2.0 * at(a, i - 1) + 3.0 * at(d, i + 2);
            EXPECT_EQ(out[static_cast<std::size_t>(2 * i + c)], sum) << "output " << i;
        }
}

TEST(WorkerPoolTest, RunsEveryPartOnceAndRethrowsTheFirstFailure) {
    WorkerPool pool(4);
    std::vector<int> runs(100, 0);
    pool.run(100, [&](int k) { ++runs[static_cast<std::size_t>(k)]; });
    EXPECT_EQ(runs, std::vector<int>(100, 1));
    EXPECT_THROW(pool.run(8,
                          [](int k) {
                              if (k == 5)
                                  throw std::runtime_error("part 5");
                          }),
                 std::runtime_error);
    // Still serves after a failure.
    int total = 0;
    WorkerPool(1).run(3, [&](int k) { total += k; });
    EXPECT_EQ(total, 3);
}

} // namespace
