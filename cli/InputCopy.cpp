/*
 * Puts input that can be read only once into a nameless file that can be opened by path as often
 * as needed. The constructor writes the bytes already taken from the source, then the rest, and
 * either finishes or throws.
 */
#include "cli/InputCopy.h"

#include "cli/CliError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int unnamedFile() {
    // An unset or empty TMPDIR is skipped. Where no directory allows an unnamed file, the copy
    // lives in memory.
    for (const char* directory : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (!directory || !*directory)
            continue;
        const int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    return memfd_create("wshrink-cli input", MFD_CLOEXEC);
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// False with errno set when a read or a write failed.
bool copy(int from, int to) {
    char block[1 << 16];
    while (true) {
        const ssize_t n = read(from, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!writeAll(to, block, static_cast<std::size_t>(n)))
            return false;
    }
}

} // namespace

InputCopy::InputCopy(std::string_view head, int source, const std::string& name)
    : fd((errno = 0, unnamedFile())) {
    if (fd >= 0 && writeAll(fd, head.data(), head.size()) && copy(source, fd))
        return;
    // Saved before close can change it; a write that returned 0 sets no errno and counts as EIO.
    // The destructor does not run after a throwing constructor, so the descriptor is closed here.
    const int error = errno ? errno : EIO;
    if (fd >= 0)
        close(fd);
    throw CliError(CliError::inputOutput, "cannot read " + name + ": " + std::strerror(error));
}

InputCopy::~InputCopy() {
    close(fd);
}

std::string InputCopy::path() const {
    return "/proc/self/fd/" + std::to_string(fd);
}
