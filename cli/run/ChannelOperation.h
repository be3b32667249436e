#pragma once

#include "cli/options/CliOptions.h"
#include "series/WSeries.h"

#include <functional>

// What is done to every channel of every input: source in, result out (resized to the source's
// length). Chosen once from the options; callable from several threads at once.
using ChannelOperation =
    std::function<void(const wshrink::WSeries& source, wshrink::WSeries& result)>;

// The blind denoiser of --denoise, else the layer-wise shrinkage of -k, -l and -p. A source or a
// result that holds a NaN or an infinity throws CliError (status 1) before anything is written.
// Messages name options.input; options must outlive the operation.
ChannelOperation channelOperationFor(const CliOptions& options);

// The memory the run of one channel holds at its peak per sample, its source and its result
// included, for the method the options choose. Shrinkage: source, result, the transform's series
// and a layer. The denoiser's figures follow its peaks (maximum resident set of 2^22 samples, the
// same for 1 and 15 threads): the decimated transform 33 bytes per sample, cycle spinning 125
// (symmetric) and 65 (periodic), the stationary transform 281 and 348 at 12 and 16 levels
// (symmetric) and 153 at 12 (periodic); without --levels the depth is taken at its most, 12.
double peakBytesPerSample(const CliOptions& options);
