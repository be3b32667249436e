#include "denoise/DecimatedTransform.h"
#include "denoise/Denoise.h"
#include "denoise/DenoiseWorkspace.h"
#include "denoise/StationaryTransform.h"
#include "filters/WaveletFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace wshrink;

// The denoiser and its two transforms at the sizes of the speed goals (bench/README.md), one
// signal at a time, in a workspace of `threads` threads. Names: denoise/<method>/n:<N>/threads:<T>,
// stationary/<wavelet>/n:<N>/levels:<J>, decimated/<wavelet>/<boundary>/n:<N>/levels:<J>.
namespace {

std::vector<double> noisySignal(std::size_t n) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::sin(static_cast<double>(i) * 1e-3) + noise(random);
    return x;
}

// A random texture (AR(1), phi 0.95) under white noise: SURE-LET's kind of signal, where `auto`
// chooses it.
std::vector<double> noisyTexture(std::size_t n) {
    std::mt19937_64 random(7);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> x(n);
    double texture = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        texture = 0.95 * texture + noise(random);
        x[i] = texture + noise(random);
    }
    return x;
}

void setCounters(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(n));
}

// The stationary method of the speed goals (symmetric, sym6, full depth, universal, hard, MAD
// noise: the default before `auto`) and the decimated universal rule (sym8, periodic, 5 levels).
// One signal of range(0) samples, again and again, in a workspace of range(1) threads.
void runDenoise(benchmark::State& state, const DenoiseOptions& options,
                std::vector<double> (*signal)(std::size_t) = noisySignal) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = signal(n);
    DenoiseWorkspace workspace(static_cast<int>(state.range(1)));
    // Signal after signal in one workspace: the first call maps its bands' pages (about 50k page
    // faults at 2^20), which would weigh on the few timed iterations of a run.
    benchmark::DoNotOptimize(denoise(x, options, workspace).samples.data());
    for (auto _ : state)
        benchmark::DoNotOptimize(denoise(x, options, workspace).samples.data());
    setCounters(state, n);
}

void denoiseDefault(benchmark::State& state) {
    DenoiseOptions options;
    options.rule = DenoiseRule::universal;
    options.thresholding = DenoiseThresholding::hard;
    options.noise = DenoiseNoise::mad;
    runDenoise(state, options);
}
// 2^22 samples run in windows of about 2^20 outputs (DenoiseWorkspace::windowOutputs).
BENCHMARK(denoiseDefault)
    ->Name("denoise/stationary-sym6-symmetric")
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1 << 20}, {1, 2, 4, 8, 15}})
    ->Args({1 << 22, 1})
    ->Args({1 << 22, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The default method, `auto` (denoise/AutomaticDenoiser.h): its noise estimate, the candidates'
// risks on stretches of the signal, then the chosen one on the whole (universal hard on this
// signal; SURE-LET, the costlier shrinkage, on the texture).
void denoiseAutomatic(benchmark::State& state) {
    runDenoise(state, DenoiseOptions{});
}
BENCHMARK(denoiseAutomatic)
    ->Name("denoise/auto")
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1 << 20}, {1, 2, 4, 8, 15}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void denoiseAutomaticTexture(benchmark::State& state) {
    runDenoise(state, DenoiseOptions{}, noisyTexture);
}
BENCHMARK(denoiseAutomaticTexture)
    ->Name("denoise/auto-texture")
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1 << 20}, {1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void denoiseDecimated(benchmark::State& state) {
    DenoiseOptions options;
    options.wavelet = "sym8";
    options.levels = 5;
    options.boundary = DenoiseBoundary::periodic;
    options.shifts = 1;
    options.rule = DenoiseRule::universal;
    options.noise = DenoiseNoise::mad;
    runDenoise(state, options);
}
BENCHMARK(denoiseDecimated)
    ->Name("denoise/decimated-sym8-periodic-5")
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{1 << 20}, {1, 2, 4, 8, 15}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Forward and inverse of the stationary transform as the default method runs it: the symmetric
// period (2N samples) of a 2^20 signal, sym6, 12 levels.
void stationary(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<double> x = noisySignal(n);
    const WaveletFilter filter = WaveletFilter::named("sym6");
    StationaryBands bands;
    std::vector<double> out;
    for (auto _ : state) {
        StationaryTransform::forward(x, filter, 12, bands);
        StationaryTransform::inverse(bands, filter, out);
        benchmark::DoNotOptimize(out.data());
    }
    setCounters(state, n);
}
BENCHMARK(stationary)
    ->Name("stationary/sym6/levels:12")
    ->Arg(1 << 21)
    ->Unit(benchmark::kMillisecond);

void decimated(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const bool symmetric = state.range(1) != 0;
    const DenoiseBoundary boundary =
        symmetric ? DenoiseBoundary::symmetric : DenoiseBoundary::periodic;
    const std::vector<double> x = noisySignal(n);
    const WaveletFilter filter = WaveletFilter::named("sym8");
    for (auto _ : state) {
        const DecimatedBands bands = DecimatedTransform::forward(x, filter, 5, boundary);
        benchmark::DoNotOptimize(DecimatedTransform::inverse(bands, filter, boundary).data());
    }
    setCounters(state, n);
}
BENCHMARK(decimated)
    ->Name("decimated/sym8/levels:5")
    ->ArgNames({"n", "symmetric"})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
