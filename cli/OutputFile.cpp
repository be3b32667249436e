/*
 * Writes a result so that an existing target keeps its old content until the new one is complete.
 * The caller's function fills a descriptor of a temporary file, and only after it succeeds does
 * commit give that file its permissions and the target's name. Standard output is filled directly,
 * without this protection.
 */
#include "cli/OutputFile.h"

#include "cli/CliError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void fail(const std::optional<std::string>& target) {
    throw CliError(CliError::inputOutput,
                   "cannot write the result to " +
                       (target ? "'" + *target + "'" : std::string("standard output")));
}

// An existing regular file hands on its own permission bits; otherwise a umask of 022, for
// example, gives 0644.
mode_t permissionsFor(const std::string& target) {
    struct stat status;
    if (stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string directoryOf(const std::string& target) {
    const auto slash = target.rfind('/');
    return slash == std::string::npos ? "" : target.substr(0, slash + 1);
}

// The new file: an unnamed one linked in as the target when that does not exist yet (one change
// of the directory instead of two, which matters when many threads write into one directory),
// else a named one beside it that is renamed over it. Removed unless committed.
class Replacement {
public:
    explicit Replacement(const std::string& target) : target(target) {
        struct stat status;
        // lstat sees a dangling symbolic link as existing, so it takes the renaming way; linkat
        // could not replace it.
        if (lstat(target.c_str(), &status) != 0 && errno == ENOENT) {
            const std::string directory = directoryOf(target);
            fd = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                      0600);
        }
        if (fd < 0) {
            // Beside the target, because rename cannot cross file systems. Also used where
            // O_TMPFILE is not supported.
            name = directoryOf(target) + ".wshrink-save-XXXXXX";
            fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd < 0)
                name.clear();
        }
    }
    ~Replacement() {
        if (fd >= 0)
            close(fd);
        if (!committed && !name.empty())
            unlink(name.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    int descriptor() const { return fd; }
    bool commit(mode_t permissions) {
        // Both ways of creating the file give it mode 0600, so the final permissions are set
        // before it gets its name.
        bool done = fchmod(fd, permissions) == 0;
        if (name.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            done = done &&
                   linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
        }
        // Closes even after a failure, and the -1 keeps the destructor from closing again. A
        // failed close prevents the rename.
        done = close(std::exchange(fd, -1)) == 0 && done;
        if (!name.empty())
            done = done && std::rename(name.c_str(), target.c_str()) == 0;
        committed = done;
        return done;
    }

private:
    std::string target;
    std::string name; // empty for an unnamed file
    int fd = -1;
    bool committed = false;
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
    // The order matters: a failed fill skips commit, and the exception from fail then destroys
    // file, which removes a named temporary.
    if (file.descriptor() < 0 || !fill(file.descriptor()) || !file.commit(permissionsFor(*target)))
        fail(target);
}
