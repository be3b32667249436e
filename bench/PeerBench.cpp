#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_wavelet.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace wshrink;

// The peers written in C, on the same inputs as the engine's benchmarks: GSL's periodic
// Daubechies transform with 16 taps (it always goes to full depth, down to 2 coefficients), and
// fprintf("%e \n") writing the numbers that DumpASCII writes.
namespace {

void gslForwardInverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    WSeries input(n);
    bench::fillNoisy(input, 1);
    std::unique_ptr<gsl_wavelet, decltype(&gsl_wavelet_free)> wavelet(
        gsl_wavelet_alloc(gsl_wavelet_daubechies, 16), gsl_wavelet_free);
    std::unique_ptr<gsl_wavelet_workspace, decltype(&gsl_wavelet_workspace_free)> workspace(
        gsl_wavelet_workspace_alloc(static_cast<size_t>(n)), gsl_wavelet_workspace_free);
    WSeries data(n);
    const auto forwardInverse = [&] {
        std::copy(input.data, input.data + n, data.data);
        gsl_wavelet_transform_forward(wavelet.get(), data.data, 1, static_cast<size_t>(n),
                                      workspace.get());
        gsl_wavelet_transform_inverse(wavelet.get(), data.data, 1, static_cast<size_t>(n),
                                      workspace.get());
    };
    // Warmed up as the engine's transforms are: the first call touches the pages.
    forwardInverse();
    for (auto _ : state) {
        forwardInverse();
        benchmark::DoNotOptimize(data.data);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_sample"] = benchmark::Counter(
        n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void fprintfNumbers(benchmark::State& state) {
    const std::string file = bench::scratchFile("wshrink-bench-fprintf.txt");
    WSeries s(bench::textCount);
    bench::fillNoisy(s, 3);
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "w");
        for (int i = 0; i < s.length; ++i)
            std::fprintf(f, "%e \n", s.data[i]);
        std::fclose(f);
    }
    // Mode "w" truncates, so each iteration leaves the same file and one size times the iterations
    // is the total. The size has to be read before the file is removed.
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}

// GSL's transform accepts only powers of two as lengths, so each size here is one.
BENCHMARK(gslForwardInverse)
    ->Name("gsl/forward+inverse/daubechies16")
    ->Arg(1 << 10)
    ->Arg(1 << 14)
    ->Arg(1 << 17)
    ->Arg(1 << 20)
    ->Arg(1 << 22)
    ->Arg(1 << 24)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(fprintfNumbers)->Name("fprintf/numbers:10000000")->Unit(benchmark::kMillisecond);

} // namespace
