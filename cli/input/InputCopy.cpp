#include "cli/input/InputCopy.h"

#include "io/CliError.h"
#include "io/DescriptorIo.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int unnamedFile() {
    for (const char* directory : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (!directory || !*directory)
            continue;
        const int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    return memfd_create("wshrink-cli input", MFD_CLOEXEC);
}

} // namespace

InputFile InputCopy::of(std::string_view head, int source, const std::string& name) {
    errno = 0;
    const int fd = unnamedFile();
    if (fd >= 0 && DescriptorIo::writeAll(fd, head) && DescriptorIo::copyAll(source, fd))
        return InputFile(fd, name, true);
    const int error = errno ? errno : EIO;
    if (fd >= 0)
        close(fd);
    throw CliError::cannotRead(name, error);
}
