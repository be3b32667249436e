#include "bench/AllocationCounter.h"
#include "bench/BenchSupport.h"
#include "shrinkage/shrinkLayers.h"

#include <benchmark/benchmark.h>

using namespace wshrink;

// The most memory that one shrinkage holds at once beyond its source and result series, against
// the source's size. A plain transform needs its work series (the source's size); a step may add
// at most one node (the source's size again, at level 0) and a constant.
namespace {

void shrinkagePeak(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    WSeries source(n), result(n);
    bench::fillNoisy(source, 4);
    std::size_t extra = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCounter::current();
        AllocationCounter::resetPeak();
        shrinkLayers(source, 8, 6, 4.0, result);
        extra = AllocationCounter::peak() - before;
    }
    const double input = static_cast<double>(n) * sizeof(double);
    state.counters["input_bytes"] = input;
    state.counters["peak_extra_bytes"] = static_cast<double>(extra);
    state.counters["peak_over_input"] = static_cast<double>(extra) / input;
    state.counters["beyond_one_input_bytes"] = static_cast<double>(extra) - input;
}

BENCHMARK(shrinkagePeak)
    ->Name("shrinkLayers/peak_memory/order:8/layers:6")
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg((1 << 20) - 1)
    ->Arg(1 << 24)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
