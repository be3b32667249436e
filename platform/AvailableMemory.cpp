/*
 * Estimates how many more bytes the process can take and turns a request that exceeds this into a
 * message. Two independent figures are read afresh on each call, one for the machine and one for
 * the process's address-space limit. A figure that cannot be read is left out of the minimum, and
 * with neither the request is let through.
 */
#include "platform/AvailableMemory.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::optional<double> memAvailable() {
    // Each pass takes three tokens, so "MemAvailable: 2000 kB" yields 2000 * 1024 = 2048000 bytes.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    double kilobytes = 0.0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes * 1024.0;
    return std::nullopt;
}

// The limit less the address space in use now.
std::optional<double> addressSpaceLeft() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    // The first number in statm is the total virtual size in pages, the quantity RLIMIT_AS
    // restricts.
    std::ifstream statm("/proc/self/statm");
    double pages = 0.0;
    if (!(statm >> pages))
        return std::nullopt;
    const double used = pages * static_cast<double>(sysconf(_SC_PAGESIZE));
    // A limit lowered after the memory was mapped can lie below the use, hence the floor at zero.
    return std::max(0.0, static_cast<double>(limit.rlim_cur) - used);
}

} // namespace

std::string AvailableMemory::gigabytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
    return text;
}

std::optional<double> AvailableMemory::bytes() {
    const std::optional<double> system = memAvailable();
    const std::optional<double> addressSpace = addressSpaceLeft();
    if (system && addressSpace)
        return std::min(*system, *addressSpace);
    return system ? system : addressSpace;
}

std::optional<std::string> AvailableMemory::shortfall(long long samples, double bytesPerSample) {
    const std::optional<double> available = bytes();
    const double needed = static_cast<double>(samples) * bytesPerSample;
    if (!available || needed <= *available)
        return std::nullopt;
    return "not enough memory for " + std::to_string(samples) + " samples (needs " +
           gigabytes(needed) + ", " + gigabytes(*available) + " available)";
}
