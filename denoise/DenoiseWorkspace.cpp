#include "denoise/DenoiseWorkspace.h"

DenoiseWorkspace::DenoiseWorkspace(int threads)
    : workers(threads > 1 ? std::make_unique<WorkerPool>(threads) : nullptr) {}
