/*
 * Checks how the memory left to a container is worked out from its control group files. Each case
 * in the table describes a small file tree, which the test writes into a temporary folder;
 * containerRoom then gets the group list and the root of that tree instead of the system's own.
 */
#include "platform/AvailableMemory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

struct GroupFile {
    // Path below the root of the imitated hierarchy, with the group's folders in it.
    const char* name;
    const char* text;
};

struct ContainerCase {
    const char* what;
    const char* groupList;
    std::vector<GroupFile> files;
    // Expected room in bytes. Empty means that no limit was found, which differs from 0.0, where
    // usage has reached or passed the limit.
    std::optional<double> room;
};

// In the first case the limit is 1024 MiB, and usage is 200 MiB of which 100 MiB is inactive page
// cache, so 1024 - 100 = 924 MiB remain.
constexpr double mebibyte = 1024.0 * 1024.0;

// A container's limits as the two hierarchies keep them: the room is the tightest limit less the
// usage that the page cache does not account for, up the groups from the process's own.
const ContainerCase containerCases[] = {
    {"version 2, limited with page cache",
     "0::/box\n",
     {{"cgroup.controllers", "memory\n"},
      {"box/memory.max", "1073741824\n"},
      {"box/memory.current", "209715200\n"},
      {"box/memory.stat", "anon 104857600\ninactive_file 104857600\n"}},
     1024 * mebibyte - 100 * mebibyte},
    {"version 2, the parent's limit is tighter",
     "0::/box/job\n",
     {{"cgroup.controllers", "memory\n"},
      {"box/memory.max", "524288000\n"},
      {"box/memory.current", "0\n"},
      {"box/job/memory.max", "1073741824\n"},
      {"box/job/memory.current", "0\n"}},
     500 * mebibyte},
    {"version 2, no limit",
     "0::/box\n",
     {{"cgroup.controllers", ""}, {"box/memory.max", "max\n"}},
     {}},
    {"version 1 beside a unified hierarchy",
     "4:memory:/box\n0::/\n",
     {{"unified/cgroup.procs", ""},
      {"memory/memory.limit_in_bytes", "9223372036854771712\n"},
      {"memory/box/memory.limit_in_bytes", "1073741824\n"},
      {"memory/box/memory.usage_in_bytes", "1073741824\n"},
      {"memory/box/memory.stat", "cache 1\ntotal_inactive_file 524288000\n"}},
     500 * mebibyte},
    {"version 1, usage beyond the limit",
     "3:cpu,memory:/\n",
     {{"memory/memory.limit_in_bytes", "1000\n"}, {"memory/memory.usage_in_bytes", "2000\n"}},
     0.0},
    {"no hierarchy mounted", "0::/\n", {}, {}},
};

TEST(AvailableMemory, ReadsTheContainersLimit) {
    for (const ContainerCase& c : containerCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string list = dir.write("cgroup", c.groupList);
        for (const GroupFile& file : c.files) {
            // Names such as box/job/memory.max need their folders made first. A case without files
            // leaves fs itself unmade.
            std::filesystem::create_directories(
                std::filesystem::path(dir.file("fs/" + std::string(file.name))).parent_path());
            dir.write("fs/" + std::string(file.name), file.text);
        }
        // Exact comparison works because these byte counts are whole numbers that a double holds
        // without rounding.
        EXPECT_EQ(AvailableMemory::containerRoom(list, dir.file("fs")), c.room);
    }
}

} // namespace
