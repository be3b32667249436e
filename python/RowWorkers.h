#pragma once

#include "python/EngineDiagnostics.h"

#include <functional>

// Runs task(first, end) over the rows 0 .. rows - 1, split into contiguous chunks for up to
// `threads` threads (the calling thread takes the first chunk). Each chunk captures the engine's
// lines on its own; they are returned merged in row order. The first exception that a chunk
// throws is rethrown once every thread has finished.
EngineDiagnostics runRows(long long rows, int threads,
                          const std::function<void(long long first, long long end)>& task);
