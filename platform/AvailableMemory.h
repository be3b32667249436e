#pragma once

#include <optional>
#include <string>

// How much memory a new allocation may still take: the system's MemAvailable (/proc/meminfo) and
// what the address-space limit (ulimit -v) leaves, whichever is smaller. Series are allocated
// lazily and only then written, so without a check a count far beyond memory goes unnoticed
// until the system runs out.
class AvailableMemory {
public:
    // The bytes available, or nothing when neither figure can be read.
    static std::optional<double> bytes();

    // Nothing when `samples` samples of `bytesPerSample` bytes each fit into what is available
    // (or when that cannot be told); otherwise the message "not enough memory for N samples
    // (needs X GB, Y GB available)".
    static std::optional<std::string> shortfall(long long samples, double bytesPerSample);

    // A byte count as the messages give it: "4.0 GB".
    static std::string gigabytes(double bytes);
};
