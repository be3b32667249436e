// A program of another project that uses the installed engine: it denoises a spike train, sends
// the engine's warnings to its own callback and checks both; it blindly denoises the same train
// (whose header takes std::span: C++20, which this project does not ask for itself).

#include <wshrink/denoise/Denoise.h>
#include <wshrink/platform/DiagnosticStream.h>
#include <wshrink/series/WSeries.h>
#include <wshrink/shrinkage/shrinkLayers.h>
#include <wshrink/version.h>

#include <cmath>
#include <cstdio>
#include <string>

// The program's own series type: the engine's WSeries is wshrink::WSeries, so both can be here.
struct WSeries {
    int length = 0;
};

int main() {
    wshrink::WSeries source(256);
    for (int i = 0; i < source.length; ++i)
        source.data[i] = (i % 64 == 0 ? 4.0 : 0.0) + 0.01 * std::sin(i * 1.7);
    std::string warnings;
    wshrink::DiagnosticStream::setCallback([&](std::string_view text, long long count) {
        warnings += std::to_string(count) + " " + std::string(text);
    });
    wshrink::WSeries result;
    wshrink::shrinkLayers(source, 8, 40, 4.0, result);
    double energy = 0.0;
    for (int i = 0; i < result.length; ++i)
        energy += result.data[i] * result.data[i];
    const wshrink::DenoiseResult blind = wshrink::denoise(
        std::span<const double>(source.data, static_cast<std::size_t>(source.length)),
        wshrink::DenoiseOptions{});
    static_assert(WSHRINK_VERSION_NUMBER >= 100, "the version header gives the version");
    const bool ok =
        blind.samples.size() == 256 && result.length == 256 && std::isfinite(energy) &&
        energy > 1.0 &&
        warnings.find("warning: Selected layer with maximum number") != std::string::npos;
    std::printf("%s: wshrink " WSHRINK_VERSION_STRING
                ", %d samples, energy %.3f, %zu bytes of warnings\n",
                ok ? "ok" : "FAILED", result.length, energy, warnings.size());
    return ok ? 0 : 1;
}
