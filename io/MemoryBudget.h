#pragma once

#include <string>

// Whether a file's samples fit into the memory available (see AvailableMemory), checked before
// they are allocated, so that a file too large for the machine ends in a clear error instead of
// the kernel's out-of-memory kill. Files read at the same time (a batch) claim what they need, and
// each later one is checked against what the others left: their series are allocated lazily, so
// the system's figure does not yet show them.
class MemoryBudget {
public:
    // Besides the samples, what one channel in work takes per sample: by default the shrinkage's
    // transform series, result and layer. Set once, before any file is read, for the method run.
    static constexpr double shrinkageWorkingBytes = 3 * sizeof(double);
    static void setWorkingBytesPerSample(double bytes);

    // Memory claimed for one file, given back with the object.
    class Claim {
    public:
        explicit Claim(double bytes) : bytes(bytes) {}
        ~Claim();
        Claim(Claim&& other) noexcept : bytes(other.bytes) { other.bytes = 0; }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        Claim& operator=(Claim&&) = delete;

    private:
        double bytes;
    };

    // Claims what rows of `channels` samples each and the working copies of one channel take.
    // Throws CliError (status 1) naming `what` when that does not fit beside the other claims.
    [[nodiscard]] static Claim require(long long rows, long long channels, const std::string& what);
};
