#pragma once

#include "cli/CliOptions.h"
#include "series/WSeries.h"

#include <functional>

// What is done to every channel of every input: source in, result out (resized to the source's
// length). Chosen once from the options; callable from several threads at once.
using ChannelOperation = std::function<void(const WSeries& source, WSeries& result)>;

// The layer-wise shrinkage of -k, -l and -p.
ChannelOperation channelOperationFor(const CliOptions& options);
