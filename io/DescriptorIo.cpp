/*
 * Moves whole byte ranges over POSIX descriptors, where one call may transfer just a part.
 * copyAll() passes each block it reads to writeAll(), whose errno then serves as its own.
 */
#include "io/DescriptorIo.h"

#include <cerrno>
#include <unistd.h>

bool DescriptorIo::writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool DescriptorIo::copyAll(int from, int to, long long limit) {
    char block[1 << 16];
    for (long long copied = 0;;) {
        const ssize_t n = read(from, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        copied += n;
        // Tested before writing: with a limit of 100000, a second full block makes 131072 and is
        // not written.
        if (copied > limit) {
            errno = EFBIG;
            return false;
        }
        if (!writeAll(to, {block, static_cast<std::size_t>(n)}))
            return false;
    }
}
