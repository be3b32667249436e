#include "io/FlushGroup.h"

#include "io/FileName.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace wshrink;

namespace {

std::string failure(const std::string& target, int error) {
    return "cannot write the result to " + FileName::quoted(target) + ": " +
           std::strerror(error ? error : EIO);
}

// The directory a target lies in, for the last flush.
std::string directoryOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

} // namespace

FlushGroup::FlushGroup(std::function<void(const std::string& message)> onFailure)
    : onFailure(std::move(onFailure)), committer([this] { follow(); }) {}

FlushGroup::~FlushGroup() {
    finish();
}

void FlushGroup::commitLater(std::unique_ptr<ReplacingFile> file, std::string target) {
    std::unique_lock guard(lock);
    room.wait(guard, [&] { return waiting.size() < mostWaiting; });
    waiting.push_back({std::move(file), std::move(target)});
    wake.notify_one();
}

void FlushGroup::finish() {
    {
        const std::lock_guard guard(lock);
        if (ending)
            return;
        ending = true;
    }
    wake.notify_one();
    committer.join();
}

int FlushGroup::flush(const std::vector<Waiting>& files) {
    std::set<dev_t> flushed;
    for (const Waiting& w : files) {
        struct stat status;
        const int fd = w.file->descriptor();
        if (fd < 0 || fstat(fd, &status) != 0 || !flushed.insert(status.st_dev).second)
            continue;
        // The file was written out as the others were; its fsync commits the file system's
        // journal and flushes the disk's write cache, which makes every written-out file of the
        // group durable (as git's batch mode relies on), without the other processes' writes
        // that a syncfs would wait for.
        if (fsync(fd) != 0)
            return errno;
    }
    return 0;
}

void FlushGroup::follow() {
    std::set<std::string> directories; // of the names given since the last flush
    std::unique_lock guard(lock);
    while (true) {
        wake.wait(guard, [&] { return ending || !waiting.empty(); });
        if (waiting.empty())
            break;
        std::vector<Waiting> group = std::move(waiting);
        waiting.clear();
        room.notify_all();
        guard.unlock();
        // The writers only started each file's write-out; once it is done for every file of the
        // group, this flush makes them all durable before any of them takes its name.
        std::erase_if(group, [&](Waiting& w) {
            if (w.file->finishWriteOut())
                return false;
            onFailure(failure(w.target, w.file->error()));
            return true;
        });
        const int error = flush(group);
        for (Waiting& w : group) {
            if (error != 0) {
                onFailure(failure(w.target, error));
                continue;
            }
            if (!w.file->commit()) {
                onFailure(failure(w.target, w.file->error()));
                continue;
            }
            directories.insert(directoryOf(w.target));
        }
        group.clear();
        guard.lock();
    }
    guard.unlock();
    // The names themselves, once, for a batch that has ended.
    for (const std::string& directory : directories)
        if (const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            fsync(fd);
            close(fd);
        }
}
