#pragma once

#include "cli/options/CliOptions.h"
#include "series/WSeries.h"

#include <functional>

// What is done to every channel of every input: source in, result out (resized to the source's
// length). Chosen once from the options; callable from several threads at once.
using ChannelOperation = std::function<void(const WSeries& source, WSeries& result)>;

// The blind denoiser of --denoise, else the layer-wise shrinkage of -k, -l and -p. Messages name
// options.input; options must outlive the operation.
ChannelOperation channelOperationFor(const CliOptions& options);
