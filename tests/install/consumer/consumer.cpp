// A program of another project that uses the installed engine: it denoises a spike train, sends
// the engine's warnings to its own callback and checks both.

#include "platform/DiagnosticStream.h"
#include "series/WSeries.h"
#include "shrinkage/shrinkLayers.h"

#include <cmath>
#include <cstdio>
#include <string>

int main() {
    WSeries source(256);
    for (int i = 0; i < source.length; ++i)
        source.data[i] = (i % 64 == 0 ? 4.0 : 0.0) + 0.01 * std::sin(i * 1.7);
    std::string warnings;
    DiagnosticStream::setCallback([&](std::string_view text, long long count) {
        warnings += std::to_string(count) + " " + std::string(text);
    });
    WSeries result;
    shrinkLayers(source, 8, 40, 4.0, result);
    double energy = 0.0;
    for (int i = 0; i < result.length; ++i)
        energy += result.data[i] * result.data[i];
    const bool ok =
        result.length == 256 && std::isfinite(energy) && energy > 1.0 &&
        warnings.find("warning: Selected layer with maximum number") != std::string::npos;
    std::printf("%s: %d samples, energy %.3f, %zu bytes of warnings\n", ok ? "ok" : "FAILED",
                result.length, energy, warnings.size());
    return ok ? 0 : 1;
}
