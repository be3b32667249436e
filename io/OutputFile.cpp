#include "io/OutputFile.h"

#include "io/CliError.h"
#include "io/FileName.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::optional<std::string>& target, int error) {
    throw CliError(CliError::inputOutput,
                   "cannot write the result to " +
                       (target ? FileName::quoted(*target) : std::string("standard output")) +
                       ": " + std::strerror(error ? error : EIO));
}

} // namespace

void OutputFile::save(const std::optional<std::string>& target,
                      const std::function<bool(int fd)>& fill) {
    if (!target) {
        errno = 0;
        if (!fill(STDOUT_FILENO))
            fail(target, errno);
        return;
    }
    ReplacingFile file(*target);
    if (!file.isOpen())
        fail(target, file.error());
    errno = 0;
    if (!fill(file.descriptor()))
        fail(target, errno);
    if (!file.prepare() || !file.commit())
        fail(target, file.error());
}
