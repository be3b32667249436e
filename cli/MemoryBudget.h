#pragma once

#include <cstddef>
#include <string>

// The memory a file's samples may take, so that a file too large for the machine ends in a clear
// error instead of the kernel's out-of-memory kill (which overcommitted allocations would meet
// only when their pages are touched).
class MemoryBudget {
public:
    // What the system has free now: MemAvailable, less when a cgroup limit leaves less.
    MemoryBudget();

    // Throws CliError (status 1) naming `what` when `samples` doubles (every channel, plus the
    // working copies the transform needs: see `workingCopies`) exceed the budget.
    void require(long long samples, long long largestChannel, const std::string& what) const;

    // Besides the samples, one channel in work: the transform's series, the result and a layer.
    static constexpr int workingCopies = 3;

private:
    unsigned long long bytes;
};
