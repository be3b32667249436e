/*
 * Tries a read-only open and returns its errno on failure; directories open without error, so
 * fstat picks them out as EISDIR.
 */
#include "platform/ReadCheck.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wshrink {

int readFailureOf(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat status;
    const int error = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) ? EISDIR : 0;
    close(fd);
    return error;
}

} // namespace wshrink
