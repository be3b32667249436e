#include "platform/AvailableMemory.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace wshrink {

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

// A figure of a cgroup's file: nothing where it is missing or says "max" (no limit).
std::optional<double> cgroupFigure(const std::string& name) {
    std::ifstream file(name);
    double value = 0.0;
    if (!(file >> value))
        return std::nullopt;
    return value;
}

// The page cache a cgroup holds that the kernel gives up before it runs out: counted in its usage,
// but no obstacle to an allocation.
double reclaimableCache(const std::string& statName, const std::string& key) {
    std::ifstream stat(statName);
    std::string name;
    double value = 0.0;
    while (stat >> name >> value)
        if (name == key)
            return value;
    return 0.0;
}

// The files in which one hierarchy keeps a cgroup's limit, usage and statistics.
struct CgroupFiles {
    const char* limit;
    const char* usage;
    const char* stat;
    const char* cacheKey;
};
constexpr CgroupFiles version2{"memory.max", "memory.current", "memory.stat", "inactive_file"};
constexpr CgroupFiles version1{"memory.limit_in_bytes", "memory.usage_in_bytes", "memory.stat",
                               "total_inactive_file"};

// The room left under the tightest limit from `group` up to the hierarchy's root at `base`.
// Version 1 writes "no limit" as a number near 2^63.
std::optional<double> roomUpFrom(const std::string& base, std::string group,
                                 const CgroupFiles& files) {
    std::optional<double> room;
    for (;;) {
        const std::string folder = base + group;
        const std::optional<double> limit = cgroupFigure(folder + "/" + files.limit);
        if (limit && *limit < 0x1p62) {
            const double usage = cgroupFigure(folder + "/" + files.usage).value_or(0.0) -
                                 reclaimableCache(folder + "/" + files.stat, files.cacheKey);
            const double left = std::max(0.0, *limit - std::max(0.0, usage));
            room = room ? std::min(*room, left) : left;
        }
        const auto slash = group.rfind('/');
        if (group.empty() || slash == std::string::npos)
            return room;
        group.erase(slash);
    }
}

} // namespace

std::optional<double> AvailableMemory::containerRoom(const std::string& groupList,
                                                     const std::string& hierarchy) {
    std::ifstream list(groupList);
    std::optional<double> room;
    for (std::string line; std::getline(list, line);) {
        // "id:controllers:path", path from the hierarchy's root as this process sees it.
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string group = line.substr(second + 1);
        if (group == "/")
            group.clear();
        std::optional<double> found;
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            const bool unifiedOnly = std::ifstream(hierarchy + "/cgroup.controllers").good();
            found = roomUpFrom(hierarchy + (unifiedOnly ? "" : "/unified"), group, version2);
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            found = roomUpFrom(hierarchy + "/memory", group, version1);
        }
        if (found)
            room = room ? std::min(*room, *found) : found;
    }
    return room;
}

std::string AvailableMemory::gigabytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
    return text;
}

std::optional<double> AvailableMemory::bytes() {
    std::optional<double> least;
    for (const std::optional<double> figure :
         {memAvailable(), addressSpaceLeft(), containerRoom("/proc/self/cgroup", "/sys/fs/cgroup")})
        if (figure)
            least = least ? std::min(*least, *figure) : figure;
    return least;
}

std::optional<std::string> AvailableMemory::shortfall(long long samples, double bytesPerSample) {
    const std::optional<double> available = bytes();
    const double needed = static_cast<double>(samples) * bytesPerSample;
    if (!available || needed <= *available)
        return std::nullopt;
    return "not enough memory for " + std::to_string(samples) + " samples (needs " +
           gigabytes(needed) + ", " + gigabytes(*available) + " available)";
}

} // namespace wshrink
