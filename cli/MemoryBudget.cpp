#include "cli/MemoryBudget.h"

#include "cli/CliError.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace {

constexpr unsigned long long unlimited = std::numeric_limits<unsigned long long>::max();
constexpr unsigned long long mebibyte = 1ull << 20;

unsigned long long memAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemAvailable:")
            return kib * 1024;
    return unlimited;
}

unsigned long long readNumber(const char* path) {
    std::ifstream file(path);
    unsigned long long value = 0;
    return file >> value ? value : unlimited; // "max" or no file: no limit
}

// What the cgroup (version 2) of this process may still take.
unsigned long long cgroupRoom() {
    const unsigned long long limit = readNumber("/sys/fs/cgroup/memory.max");
    const unsigned long long used = readNumber("/sys/fs/cgroup/memory.current");
    if (limit == unlimited || used == unlimited)
        return unlimited;
    return limit > used ? limit - used : 0;
}

} // namespace

MemoryBudget::MemoryBudget() : bytes(std::min(memAvailable(), cgroupRoom())) {}

void MemoryBudget::require(long long samples, long long largestChannel,
                           const std::string& what) const {
    const unsigned long long needed =
        static_cast<unsigned long long>(samples + workingCopies * largestChannel) * sizeof(double);
    if (needed > bytes)
        throw CliError(CliError::inputOutput,
                       what + " needs " + std::to_string(needed / mebibyte + 1) +
                           " MiB of memory for its samples and " +
                           std::to_string(bytes / mebibyte) + " MiB are free");
}
