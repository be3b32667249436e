#pragma once

#include <string>

// Whether a file's samples fit into the memory available (see AvailableMemory), checked before
// they are allocated, so that a file too large for the machine ends in a clear error instead of
// the kernel's out-of-memory kill.
class MemoryBudget {
public:
    // Besides the samples, one channel in work: the transform's series, the result and a layer.
    static constexpr int workingCopies = 3;

    // Throws CliError (status 1) naming `what` when rows of `channels` samples each, and the
    // working copies of one channel, do not fit.
    static void require(long long rows, long long channels, const std::string& what);
};
