#include "bench/BenchSupport.h"
#include "shrinkage/shrinkLayers.h"
#include "transform/InstructionSet.h"

#include <string>

#include <benchmark/benchmark.h>

using namespace wshrink;

// shrinkLayers end to end: one forward transform of six levels, the six layers' estimates and
// thresholds, the full inverse. The result series has the source's length, as the window keeps it.
namespace {

void shrinkage(benchmark::State& state, InstructionSet::Isa isa) {
    InstructionSet::select(isa);
    const int n = 1 << 20;
    WSeries source(n), result(n);
    bench::fillNoisy(source, 2);
    for (auto _ : state) {
        shrinkLayers(source, 8, 6, 4.0, result);
        benchmark::DoNotOptimize(result.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * n);
}

const bool registered = [] {
    for (InstructionSet::Isa isa : InstructionSet::supportedIsas())
        benchmark::RegisterBenchmark(("shrinkLayers/order:8/n:1048576/layers:6/isa:" +
                                      std::string(InstructionSet::name(isa)))
                                         .c_str(),
                                     shrinkage, isa)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
