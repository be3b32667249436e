#include "cli/input/InputCopy.h"

#include "io/CliError.h"
#include "io/DescriptorIo.h"
#include "platform/AvailableMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace wshrink;

namespace {

// Where the copy lies: a file, or memory when no temporary folder takes one.
struct CopyFile {
    int fd;
    bool inMemory;
};

CopyFile unnamedFile() {
    for (const char* directory : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (!directory || !*directory)
            continue;
        const int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return {fd, false};
    }
    return {memfd_create("wshrink-cli input", MFD_CLOEXEC), true};
}

// Every number of a table is held in memory as 8 bytes: where its numbers take 32 characters or
// fewer with their delimiter, as numbers written in full do, a table needs at least a quarter of
// its text in memory, and one of more than 4 times the memory available cannot be run. A copy in
// memory shares it with the table read from it, and one on the disk leaves a tenth of the free
// space to everything else.
constexpr double textPerMemoryByte = 4.0;
constexpr double sharedInMemory = 0.5;
constexpr double freeSpaceTaken = 0.9;

struct CopyLimit {
    long long bytes = std::numeric_limits<long long>::max();
    std::string reason; // what sets it, for the message
};

CopyLimit limitOf(const CopyFile& copy) {
    CopyLimit limit;
    const auto lower = [&](double bytes, std::string reason) {
        if (bytes < static_cast<double>(limit.bytes)) {
            limit.bytes = static_cast<long long>(bytes);
            limit.reason = std::move(reason);
        }
    };
    if (const std::optional<double> memory = AvailableMemory::bytes()) {
        const std::string available = AvailableMemory::gigabytes(*memory) + " of memory available";
        if (copy.inMemory)
            lower(*memory * sharedInMemory, available + ", no temporary folder for a copy");
        else
            lower(*memory * textPerMemoryByte, available);
    }
    if (struct statvfs space; !copy.inMemory && fstatvfs(copy.fd, &space) == 0)
        lower(static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize) *
                  freeSpaceTaken,
              AvailableMemory::gigabytes(static_cast<double>(space.f_bavail) *
                                         static_cast<double>(space.f_frsize)) +
                  " free for its copy in the temporary folder");
    return limit;
}

} // namespace

InputFile InputCopy::of(std::string_view head, int source, const std::string& name) {
    errno = 0;
    const CopyFile copy = unnamedFile();
    const CopyLimit limit = copy.fd >= 0 ? limitOf(copy) : CopyLimit{};
    if (copy.fd >= 0 && DescriptorIo::writeAll(copy.fd, head) &&
        DescriptorIo::copyAll(source, copy.fd,
                              std::max(0LL, limit.bytes - static_cast<long long>(head.size()))))
        return InputFile(copy.fd, name, true);
    const int error = errno ? errno : EIO;
    if (copy.fd >= 0)
        close(copy.fd);
    if (error == EFBIG)
        throw CliError::cannotRead(
            name, "it holds more than " +
                      AvailableMemory::gigabytes(static_cast<double>(limit.bytes)) +
                      ", more than a table can take here (" + limit.reason + ")");
    throw CliError::cannotRead(name, error);
}
