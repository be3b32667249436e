#include "cli/OutputFile.h"

#include "cli/CliError.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::optional<std::string>& target) {
    throw CliError(CliError::inputOutput,
                   "cannot write the result to " +
                       (target ? "'" + *target + "'" : std::string("standard output")));
}

mode_t permissionsFor(const std::string& target) {
    struct stat status;
    if (stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string besideTarget(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return directory + ".wshrink-save-XXXXXX";
}

// Removes the new file unless it was renamed over the target.
class Replacement {
public:
    explicit Replacement(const std::string& target) : name(besideTarget(target)) {
        fd = mkostemp(name.data(), O_CLOEXEC);
    }
    ~Replacement() {
        if (fd >= 0)
            close(fd);
        if (!renamed && fd != -1)
            unlink(name.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    int descriptor() const { return fd; }
    bool commit(const std::string& target, mode_t permissions) {
        const bool closed = fchmod(fd, permissions) == 0 && close(fd) == 0;
        fd = -2; // closed (or lost), but the name is still to be removed on failure
        renamed = closed && std::rename(name.c_str(), target.c_str()) == 0;
        return renamed;
    }

private:
    std::string name;
    int fd;
    bool renamed = false;
};

} // namespace

void OutputFile::save(const std::optional<std::string>& target,
                      const std::function<bool(int fd)>& fill) {
    if (!target) {
        if (!fill(STDOUT_FILENO))
            fail(target);
        return;
    }
    struct stat status;
    if (stat(target->c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        fail(target);
    Replacement file(*target);
    if (file.descriptor() < 0 || !fill(file.descriptor()) ||
        !file.commit(*target, permissionsFor(*target)))
        fail(target);
}
