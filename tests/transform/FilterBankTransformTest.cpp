#include "transform/FilterBankTransform.h"
#include "filters/WaveletFilter.h"
#include "parallel/WorkerPool.h"
#include "support/ReferenceTransform.h"
#include "support/SeriesSupport.h"
#include "transform/InstructionSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wshrink;

// The periodic filter bank with its bands apart, on FilterStep, against the literal loops of
// WaveFWT's steps to the bit: filters of 2 to 60 taps, one period from the filter's length up to
// several of the step's blocks (odd ones and a partial last block included), every instruction set
// the processor has, one and three threads; nothing past the outputs is written.
namespace {

struct Filter {
    std::string name;
    std::vector<double> taps;
};

std::vector<Filter> filters() {
    std::vector<Filter> all;
    for (int order : {2, 3, 8, 21, 30})
        all.push_back({"built-in order " + std::to_string(order), tableOf(order)});
    for (const char* name : {"haar", "coif5", "db30"})
        all.push_back({name, WaveletFilter::named(name).lowPass});
    return all;
}

TEST(FilterBankTransform, BothStepsMatchTheLiteralLoopsBitForBit) {
    constexpr double sentinel = -12345.5;
    WorkerPool three(3);
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        const InstructionSet::Isa previous = InstructionSet::active().isa;
        InstructionSet::select(isa);
        for (const Filter& filter : filters()) {
            const long long taps = static_cast<long long>(filter.taps.size());
            FilterBankTransform bank(filter.taps);
            for (long long half : {taps / 2, taps / 2 + 1, 97LL, 515LL, 1024LL, 3001LL})
                for (WorkerPool* pool : {static_cast<WorkerPool*>(nullptr), &three}) {
                    const std::string where = std::string(InstructionSet::name(isa)) + " " +
                                              filter.name + " half " + std::to_string(half) +
                                              (pool ? " 3 threads" : " 1 thread");
                    const std::vector<double> x =
                        randomSignal(2 * half, static_cast<unsigned>(taps * 7 + half));
                    std::vector<double> expected = x;
                    reference::forwardStep(expected, filter.taps, 0, 0);
                    std::vector<double> lo(half + 1, sentinel), hi = lo;
                    bank.analyse(x.data(), half, lo.data(), hi.data(), pool);
                    std::vector<double> interleaved(2 * half);
                    for (long long i = 0; i < half; ++i) {
                        interleaved[2 * i] = lo[i];
                        interleaved[2 * i + 1] = hi[i];
                    }
                    EXPECT_TRUE(sameBits(interleaved, expected)) << "analyse " << where;
                    EXPECT_EQ(lo.back(), sentinel) << where;
                    EXPECT_EQ(hi.back(), sentinel) << where;

                    // The literal inverse of bands that are not the analysis of anything.
                    std::vector<double> bands = randomSignal(2 * half, static_cast<unsigned>(half));
                    std::vector<double> y(2 * half + 1, sentinel);
                    bank.synthesise(bands.data(), bands.data() + half, half, y.data(), pool);
                    for (long long i = 0; i < half; ++i) {
                        interleaved[2 * i] = bands[i];
                        interleaved[2 * i + 1] = bands[half + i];
                    }
                    reference::inverseStep(interleaved, filter.taps, 0, 0);
                    EXPECT_TRUE(sameBits(y.data(), interleaved.data(), interleaved.size()))
                        << "synthesise " << where;
                    EXPECT_EQ(y.back(), sentinel) << where;
                }
        }
        InstructionSet::select(previous);
    }
}

} // namespace
