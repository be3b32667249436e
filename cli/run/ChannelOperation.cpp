#include "cli/run/ChannelOperation.h"

#include "cli/options/DenoiseCommand.h"
#include "denoise/Denoise.h"
#include "io/CliError.h"
#include "io/SignalFile.h"
#include "shrinkage/shrinkLayers.h"

#include <cmath>
#include <string>

using namespace wshrink;

namespace {

// The first sample that is no finite number, or -1.
long long firstNonFinite(const WSeries& series) {
    for (int i = 0; i < series.length; ++i)
        if (!std::isfinite(series.data[i]))
            return i;
    return -1;
}

// A result that holds no number is no result, whatever the arithmetic that made it: a NaN in the
// input spreads over the samples around it, and finite input near the largest double overflows.
// Either ends the run before anything is written.
ChannelOperation checkedFinite(ChannelOperation operation, const std::string& name,
                               const char* verb) {
    return [operation = std::move(operation), name, verb](const WSeries& source, WSeries& result) {
        const auto refuse = [&](const std::string& what) {
            throw CliError(CliError::inputOutput,
                           std::string("cannot ") + verb + " " + name + ": " + what);
        };
        if (const long long i = firstNonFinite(source); i >= 0)
            refuse("sample " + std::to_string(i) + " is not a finite number");
        operation(source, result);
        if (const long long i = firstNonFinite(result); i >= 0)
            refuse("the result is not a finite number at sample " + std::to_string(i) +
                   " (the numbers are too large for the arithmetic)");
    };
}

} // namespace

ChannelOperation channelOperationFor(const CliOptions& options) {
    const std::string name = SignalFile::describe(options.input);
    if (options.denoise)
        return checkedFinite(
            [&options](const WSeries& source, WSeries& result) {
                DenoiseCommand::run(source, options, result);
            },
            name, "denoise");
    return checkedFinite(
        [order = options.order, layers = options.layers,
         parameter = options.parameter](const WSeries& source, WSeries& result) {
            shrinkLayers(source, order, layers, parameter, result);
        },
        name, "shrink");
}

double peakBytesPerSample(const CliOptions& options) {
    constexpr double word = sizeof(double);
    if (!options.denoise || options.denoise->shifts == 1)
        return 4 * word;
    const DenoiseOptions& denoising = *options.denoise;
    // The transforms that shift run on the signal and its mirror image, twice its length.
    const double extension = denoising.boundary == DenoiseBoundary::symmetric ? 2.0 : 1.0;
    if (denoising.shifts != DenoiseOptions::allShifts)
        return word * (6 * extension + 3);
    const int levels = denoising.levels.value_or(autoDenoiseDepthLimit);
    return word * (extension * (levels + 5) + 2);
}
