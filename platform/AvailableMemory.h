#pragma once

#include <optional>
#include <string>

namespace wshrink {

// How much memory a new allocation may still take: the smallest of the system's MemAvailable
// (/proc/meminfo), what the address-space limit (ulimit -v) leaves and what the memory limits of
// the process's cgroups leave (a container's: see containerRoom). Series are allocated
// lazily and only then written, so without a check a count far beyond memory goes unnoticed
// until the system runs out.
class AvailableMemory {
public:
    // The bytes available, or nothing when neither figure can be read.
    static std::optional<double> bytes();

    // The room under the tightest memory limit of the cgroups that `groupList` (the form of
    // /proc/self/cgroup) names, in the hierarchy mounted at `hierarchy` (/sys/fs/cgroup): for each
    // limited group from the process's own up to the root, the limit less the usage (memory.max
    // and memory.current in version 2, memory.limit_in_bytes and memory.usage_in_bytes in version
    // 1), the page cache it could drop not counted as used. Nothing where no group is limited or
    // the files cannot be read.
    static std::optional<double> containerRoom(const std::string& groupList,
                                               const std::string& hierarchy);

    // Nothing when `samples` samples of `bytesPerSample` bytes each fit into what is available
    // (or when that cannot be told); otherwise the message "not enough memory for N samples
    // (needs X GB, Y GB available)".
    static std::optional<std::string> shortfall(long long samples, double bytesPerSample);

    // A byte count as the messages give it: "4.0 GB".
    static std::string gigabytes(double bytes);
};

} // namespace wshrink
