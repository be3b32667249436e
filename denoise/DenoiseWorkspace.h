#pragma once

#include "denoise/StationaryTransform.h"
#include "parallel/WorkerPool.h"

#include <memory>
#include <vector>

namespace wshrink {

// What denoise() works in, owned by its caller: the stationary transform's bands and the
// restored signal, kept from signal to signal (fresh ones for every signal cost more than the
// arithmetic once many threads take and give back memory at the same time), and the threads
// that share out each level's blocks of outputs. The results are the same to the bit for every
// thread count. One workspace serves one denoise() at a time; a caller denoising on several
// threads at once gives each its own.
class DenoiseWorkspace {
public:
    // threads >= 1 (smaller values are taken as 1); where the system refuses threads, the
    // workspace runs on those it has, at least the caller's.
    explicit DenoiseWorkspace(int threads = 1);

    int threads() const { return workers ? workers->threads() : 1; }
    // The helpers, none for one thread.
    WorkerPool* pool() const { return workers.get(); }

    // The signal as the transforms with shifts take it (followed by its mirror image with the
    // symmetric boundary), the stationary bands and the restored signal.
    std::vector<double> extended;
    StationaryBands bands;
    std::vector<double> restored;
    // A signal longer than twice this runs the symmetric stationary denoiser a window of about
    // this many outputs at a time, so that its bands hold about 14 values per output of the
    // window, not of the signal (rules whose fit is a count take smaller windows that stay in
    // a core's caches, on threads several at once within that bound); the results are the same
    // to the bit for every value (>= 1).
    std::size_t windowOutputs = std::size_t{1} << 20;
    // The bands of the small windows that threads run at once, one set per thread.
    std::vector<StationaryBands> windowBands;

private:
    std::unique_ptr<WorkerPool> workers;
};

} // namespace wshrink
