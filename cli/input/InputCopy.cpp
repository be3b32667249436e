#include "cli/input/InputCopy.h"

#include "io/CliError.h"
#include "io/DescriptorIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

InputCopy::InputCopy(std::string_view head, int source, const std::string& name)
    : fd((errno = 0, unnamedFile())) {
    if (fd >= 0 && DescriptorIo::writeAll(fd, head) && DescriptorIo::copyAll(source, fd))
        return;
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
