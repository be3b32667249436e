#include "bench/BenchSupport.h"
#include "parallel/WorkerPool.h"
#include "transform/InstructionSet.h"
#include "transform/WSymlet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace wshrink;

// forward, inverse and the pair, in both modes, for each instruction set the processor runs.
// Names: <what>/<mode>/order:<k>/n:<N>/levels:<full|1>/isa:<avx512|avx2|baseline>, and
// /threads:<T> where the tiles of a long series run on T threads; ns_per_sample counts every
// sample of the series.
namespace {

enum class Work { Forward, Inverse, ForwardInverse };

struct TransformCase {
    Work work;
    int packet;
    int order;
    int n;
    int levels;
    InstructionSet::Isa isa;
    int threads = 0; // 0: no workers set
};

void setCounters(benchmark::State& state, int n) {
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * n);
    state.counters["ns_per_sample"] = benchmark::Counter(
        n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runTransform(benchmark::State& state, TransformCase c) {
    InstructionSet::select(c.isa);
    WSeries input(c.n), output(c.n);
    bench::fillNoisy(input, 1);
    WSymlet t(c.order, c.packet);
    WorkerPool pool(c.threads);
    if (c.threads > 0)
        t.setWorkers(&pool);
    // One call of each first, as a reused object has them: it sizes the work series and the
    // buffers and touches the output's pages, which at 2^24 the one or two timed iterations would
    // otherwise pay for (PyWavelets' timing in compare_peers is warmed up the same way).
    t.forward(input, c.levels);
    t.rebuild(output);
    for (auto _ : state) {
        switch (c.work) {
        case Work::Forward:
            t.forward(input, c.levels);
            break;
        case Work::Inverse: {
            t.forward(input, c.levels);
            const auto start = std::chrono::steady_clock::now();
            t.rebuild(output);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            break;
        }
        case Work::ForwardInverse:
            t.forward(input, c.levels);
            t.rebuild(output);
            break;
        }
        benchmark::DoNotOptimize(output.data);
        benchmark::ClobberMemory();
    }
    setCounters(state, c.n);
    state.SetLabel(std::to_string(t.maxLevels) + " levels possible");
}

std::string nameOf(const TransformCase& c) {
    const char* work[] = {"forward", "inverse", "forward+inverse"};
    return std::string(work[static_cast<int>(c.work)]) + (c.packet ? "/packet" : "/plain") +
           "/order:" + std::to_string(c.order) + "/n:" + std::to_string(c.n) +
           "/levels:" + (c.levels < 0 ? "full" : std::to_string(c.levels)) +
           "/isa:" + InstructionSet::name(c.isa) +
           (c.threads > 0 ? "/threads:" + std::to_string(c.threads) : "");
}

void registerCase(const TransformCase& c) {
    auto* b = benchmark::RegisterBenchmark(nameOf(c).c_str(), runTransform, c);
    b->Unit(benchmark::kMicrosecond);
    if (c.work == Work::Inverse)
        b->UseManualTime();
    else if (c.threads > 0)
        b->UseRealTime();
}

const bool registered = [] {
    // The odd length is odd at every level: each node keeps a last coefficient.
    const int sizes[] = {1 << 10, 1 << 14, 1 << 17, 1 << 20, 1 << 22, 1 << 24, (1 << 20) - 1};
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas()) {
        for (Work work : {Work::ForwardInverse, Work::Forward, Work::Inverse}) {
            for (int order : {8, 2, 30})
                for (int n : sizes)
                    for (int levels : {-1, 1})
                        registerCase({work, 0, order, n, levels, isa});
            registerCase({work, 1, 8, 1 << 20, -1, isa});
        }
    }
    // The thread scaling of a series past the cache.
    for (int threads : {1, 2, 4, 8, 15})
        registerCase({Work::ForwardInverse, 0, 8, 1 << 24, -1, InstructionSet::best(), threads});
    return true;
}();

} // namespace
