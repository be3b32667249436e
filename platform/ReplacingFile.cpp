#include "platform/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace wshrink {

namespace {

// The named new files that exist right now, for the signal handler to remove. A fixed table of
// atomic pointers, because a handler may neither lock nor allocate.
constexpr int pendingSlots = 32;
std::atomic<char*> pendingNames[pendingSlots];

extern "C" void removePendingAndDie(int signal) {
    for (std::atomic<char*>& slot : pendingNames)
        if (const char* name = slot.load())
            unlink(name);
    // The handler was reset on entry (SA_RESETHAND): the signal, raised again, ends the process
    // as it would have without the handler once this returns.
    raise(signal);
}

// Only signals left at their default action: a program that handles one itself keeps it.
void installCleanupOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction cleanup {};
            cleanup.sa_handler = removePendingAndDie;
            cleanup.sa_flags = SA_RESETHAND;
            sigemptyset(&cleanup.sa_mask);
            sigaction(signal, &cleanup, nullptr);
        }
    });
}

void addPending(const std::string& name) {
    installCleanupOnce();
    char* copy = strdup(name.c_str());
    for (std::atomic<char*>& slot : pendingNames) {
        char* empty = nullptr;
        if (copy && slot.compare_exchange_strong(empty, copy))
            return;
    }
    std::free(copy);
}

void removePending(const std::string& name) {
    for (std::atomic<char*>& slot : pendingNames) {
        char* held = slot.load();
        if (held && name == held && slot.compare_exchange_strong(held, nullptr)) {
            std::free(held);
            return;
        }
    }
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string directoryToOpen(const std::string& path) {
    const std::string directory = directoryOf(path);
    return directory.empty() ? "." : directory;
}

std::string suffixOf(const std::string& path) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// Whether the kernel's rule for links in shared folders lets this process follow the link: in a
// sticky folder that everyone may write, only a link of its own or of the folder's owner. A link
// planted there by another user would otherwise turn a save into a write wherever it points.
// The rule holds here whether or not the kernel enforces it (fs.protected_symlinks), because
// the links are followed by hand below, where the kernel does not see them.
bool mayFollow(const std::string& link, const struct stat& linkStatus) {
    struct stat folder;
    if (stat(directoryToOpen(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folder.st_uid;
}

// The file a chain of symbolic links ends at; a link that cannot be read ends the chain, and a
// loop is left for the caller to meet as a link. Fails (with errno EACCES, or the reason the
// file behind a link cannot be looked at) where the chain may not be followed.
std::optional<std::string> resolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (!mayFollow(path, status)) {
            errno = EACCES;
            return std::nullopt;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length <= 0)
            return path;
        link.resize(static_cast<std::size_t>(length));
        std::string next = link.front() == '/' ? link : directoryOf(path) + link;
        // A link to a device or a pipe is written through, and so is one that leads to a file
        // its text does not name (such as /proc/self/fd/1); a dangling link names a new file.
        // A file the system will not let us look at stays out of reach.
        struct stat followed;
        if (stat(path.c_str(), &followed) != 0) {
            if (errno != ENOENT)
                return std::nullopt;
        } else if (!S_ISREG(followed.st_mode) || lstat(next.c_str(), &status) != 0) {
            return path;
        }
        path = std::move(next);
    }
    return path;
}

// Removes the hidden files that runs which have ended left in a folder (killed before they could
// remove them), once per folder and process. A file is taken only where it is provably stale: a
// regular file of this user, named by a process that no longer exists.
void removeLeftoversOnce(const std::string& folder) {
    static std::mutex cleaning;
    static std::set<std::string> cleaned;
    const std::lock_guard lock(cleaning);
    if (!cleaned.insert(folder).second)
        return;
    DIR* listing = opendir(directoryToOpen(folder).c_str());
    if (!listing)
        return;
    const std::string prefix = ".wshrink-save-";
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* end = nullptr;
        const long owner = std::strtol(name.c_str() + prefix.size(), &end, 10);
        struct stat status;
        if (owner <= 0 || *end != '-' || owner == getpid() ||
            fstatat(dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != geteuid())
            continue;
        if (kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(listing), name.c_str(), 0);
    }
    closedir(listing);
}

// A hidden name beside target that make(name) creates (false with errno EEXIST: taken, so the
// next is tried), or empty with errno set. Each name is registered for the signal handler before
// it can exist: registered only once made, a signal in between left the file behind.
template <class Make>
std::string makeHiddenName(const std::string& target, const std::string& suffix, Make make) {
    static std::atomic<unsigned> serial{0};
    removeLeftoversOnce(directoryOf(target));
    for (int attempt = 0;; ++attempt) {
        std::string name = directoryOf(target) + ".wshrink-save-" + std::to_string(getpid()) + "-" +
                           std::to_string(serial++) + suffix;
        addPending(name);
        if (make(name))
            return name;
        const int reason = errno;
        removePending(name);
        if (reason != EEXIST || attempt == 100) {
            errno = reason;
            return {};
        }
    }
}

// umask() can only be read by setting it, so it is read once: threads saving at the same time
// would each see the 0 that another one set for a moment, and put 0 back for good.
mode_t currentUmask() {
    static const mode_t mask = [] {
        const mode_t found = umask(0);
        umask(found);
        return found;
    }();
    return mask;
}

// An unnamed file is linked to a name through /proc, which must be there for it.
bool unnamedFilesLinkable() {
    return access("/proc/self/fd", X_OK) == 0;
}

std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

void syncDirectoryOf(const std::string& path) {
    const int directory = ::open(directoryToOpen(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    fsync(directory);
    close(directory);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& name, Naming naming) {
    if (std::optional<std::string> resolved = resolveLinks(name)) {
        target = std::move(*resolved);
        open(naming);
    } else {
        fail(errno);
    }
}

ReplacingFile::~ReplacingFile() {
    if (fd >= 0)
        close(fd);
    if (!hidden.empty()) {
        unlink(hidden.c_str());
        removePending(hidden);
    }
}

bool ReplacingFile::fail(int number) {
    errorNumber = number;
    return false;
}

bool ReplacingFile::open(Naming naming) {
    struct stat status;
    if (lstat(target.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return fail(errno);
        fresh = true;
        return openBeside(naming, false, 0666 & ~currentUmask(), 0, 0);
    }
    // A link left unresolved is opened through, as the shell would: a loop fails there.
    if (S_ISLNK(status.st_mode))
        return stat(target.c_str(), &status) == 0 ? openInPlace() : fail(errno);
    if (S_ISDIR(status.st_mode))
        return fail(EISDIR);
    if (!S_ISREG(status.st_mode))
        return openInPlace();
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    if (status.st_nlink > 1)
        return openInPlace();
    if (openBeside(naming, true, status.st_mode & 07777, status.st_uid, status.st_gid))
        return true;
    // No new file could be made to stand in for this one: a directory closed to us, or an
    // owner we cannot give it.
    if (errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS)
        return openInPlace();
    return false;
}

bool ReplacingFile::openInPlace() {
    writesInPlace = true;
    errorNumber = 0;
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    return fd >= 0 || fail(errno);
}

bool ReplacingFile::openBeside(Naming naming, bool exists, unsigned mode, unsigned owner,
                               unsigned group) {
    if (naming == Naming::Unnamed && unnamedFilesLinkable()) {
        fd = ::open(directoryToOpen(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // Some file systems have no unnamed files; those take a named one.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
    }
    if (fd < 0 && !openNamed(naming == Naming::NamedWithSuffix))
        return false;
    const bool keepsOwner =
        !exists || (owner == geteuid() && group == getegid()) || fchown(fd, owner, group) == 0;
    // After the owner: changing it clears the set-id bits.
    if (!keepsOwner || fchmod(fd, mode) != 0) {
        const int reason = keepsOwner ? errno : EPERM;
        close(fd);
        fd = -1;
        if (!hidden.empty()) {
            unlink(hidden.c_str());
            removePending(hidden);
            hidden.clear();
        }
        return fail(reason);
    }
    return true;
}

bool ReplacingFile::openNamed(bool withSuffix) {
    hidden = makeHiddenName(
        target, withSuffix ? suffixOf(target) : std::string(), [&](const std::string& name) {
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            return fd >= 0;
        });
    return hidden.empty() ? fail(errno) : true;
}

std::string ReplacingFile::writePath() const {
    if (writesInPlace)
        return target;
    return hidden.empty() ? descriptorPath(fd) : hidden;
}

bool ReplacingFile::prepare() {
    if (fd < 0)
        return fail(errorNumber ? errorNumber : EBADF);
    // A pipe or a terminal written in place has nothing to flush.
    if (deferred) {
        if (!writeOut(SYNC_FILE_RANGE_WRITE))
            return false;
    } else if (fsync(fd) != 0 && errno != EINVAL) {
        return fail(errno);
    }
    // An unnamed file for a name that is free is linked to that name when committed; one that
    // replaces a file gets a hidden name beside the target, from which a rename can put it in
    // place atomically.
    if (!writesInPlace && hidden.empty() && !fresh && !nameHidden())
        return false;
    prepared = true;
    return true;
}

bool ReplacingFile::writeOut(unsigned how) {
    // A file system without write-out (EINVAL) or a pipe (ESPIPE) leaves it to the flush.
    if (fd >= 0 && sync_file_range(fd, 0, 0, how) != 0 && errno != EINVAL && errno != ESPIPE)
        return fail(errno);
    return true;
}

bool ReplacingFile::finishWriteOut() {
    return writeOut(SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                    SYNC_FILE_RANGE_WAIT_AFTER);
}

bool ReplacingFile::nameHidden() {
    hidden = makeHiddenName(target, "", [&](const std::string& name) {
        return linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, name.c_str(),
                      AT_SYMLINK_FOLLOW) == 0;
    });
    return hidden.empty() ? fail(errno) : true;
}

bool ReplacingFile::commit() {
    if (!prepared && !prepare())
        return false;
    // A name that was free takes the unnamed file in one step (the name is the only one in the
    // directory's lock that the save then takes); one taken since needs the rename.
    if (!writesInPlace && hidden.empty()) {
        if (linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, target.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
            const int closing = fd;
            fd = -1;
            if (close(closing) != 0 && errno != EINTR) {
                const int reason = errno;
                unlink(target.c_str());
                return fail(reason);
            }
            if (!deferred)
                syncDirectoryOf(target);
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
        if (!nameHidden())
            return false;
    }
    const int closing = fd;
    fd = -1;
    if (close(closing) != 0 && errno != EINTR)
        return fail(errno);
    if (writesInPlace)
        return true;
    if (std::rename(hidden.c_str(), target.c_str()) != 0)
        return fail(errno);
    removePending(hidden);
    hidden.clear();
    if (!deferred)
        syncDirectoryOf(target);
    return true;
}

} // namespace wshrink
