/*
 * Both ways of opening end in the descriptor constructor, which checks the descriptor once with
 * fstat and keeps for rewind() whether it is a regular file.
 */
#include "io/InputFile.h"

#include "io/CliError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

InputFile::InputFile(const std::string& path, std::string name)
    : InputFile(open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC), std::move(name), true) {}

InputFile::InputFile(int descriptor, std::string name, bool owned)
    : fd(descriptor), displayName(std::move(name)), owned(owned) {
    if (fd < 0)
        throw CliError::cannotRead(displayName, errno);
    struct stat status;
    const int error = fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (error != 0) {
        // A constructor that throws runs no destructor, so an owned descriptor is closed here;
        // error was saved first because close may change errno.
        if (owned)
            close(fd);
        throw CliError::cannotRead(displayName, error);
    }
    regular = S_ISREG(status.st_mode);
}

// The source keeps -1 and no ownership, so its destructor closes nothing.
InputFile::InputFile(InputFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), displayName(std::move(other.displayName)),
      owned(std::exchange(other.owned, false)), regular(other.regular) {}

InputFile::~InputFile() {
    if (owned)
        close(fd);
}

// Does nothing for a pipe or device, which is read on from where it stands.
void InputFile::rewind() const {
    if (regular && lseek(fd, 0, SEEK_SET) != 0)
        throw CliError::cannotRead(displayName, errno);
}
