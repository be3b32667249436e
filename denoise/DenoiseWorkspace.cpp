/*
 * Creates a pool only above one thread; otherwise pool() is null.
 */
#include "denoise/DenoiseWorkspace.h"

namespace wshrink {

DenoiseWorkspace::DenoiseWorkspace(int threads)
    : workers(threads > 1 ? std::make_unique<WorkerPool>(threads) : nullptr) {}

} // namespace wshrink
