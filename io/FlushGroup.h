#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wshrink {
class ReplacingFile;
} // namespace wshrink

// Puts the files of a batch in place with their flushes grouped, as git's core.fsyncMethod=batch
// does: each file's writer starts its write-out to the disk (a ReplacingFile with deferred
// flushes, prepared) and goes on with the next file; a thread of this object waits until every
// file handed over so far is written out, flushes once for all of them (an fsync of one of them
// per file system, which commits the journal and the disk's write cache) and only after that
// gives them their names. A crash leaves every result complete or absent, as with a flush per file;
// a batch costs one flush per group instead of two per file.
class FlushGroup {
public:
    // onFailure receives the message for a file that could not be put in place, on the group's
    // thread.
    explicit FlushGroup(std::function<void(const std::string& message)> onFailure);
    // finish().
    ~FlushGroup();
    FlushGroup(const FlushGroup&) = delete;
    FlushGroup& operator=(const FlushGroup&) = delete;

    // Takes a prepared file for target (as messages name it). Waits while `mostWaiting` files
    // wait already, which bounds the descriptors held open.
    void commitLater(std::unique_ptr<wshrink::ReplacingFile> file, std::string target);
    // Puts every file taken in place, flushes their directories so that the names are on the disk
    // too, and returns when that is done.
    void finish();

    static constexpr std::size_t mostWaiting = 256;

private:
    struct Waiting {
        std::unique_ptr<wshrink::ReplacingFile> file;
        std::string target;
    };
    void follow();
    // One flush for every file system that the files lie on; the errno value of a failure, or 0.
    static int flush(const std::vector<Waiting>& files);

    std::function<void(const std::string&)> onFailure;
    std::mutex lock;
    std::condition_variable wake, room;
    std::vector<Waiting> waiting;
    bool ending = false;
    std::thread committer;
};
