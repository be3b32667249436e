#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class FlushGroup;
namespace wshrink {
class ReplacingFile;
} // namespace wshrink

// Where results reach the disk, or standard output. A named target is replaced through
// ReplacingFile: the old file or the new one, never a half. Saving is two steps, so that a result
// and its plot take their places both or neither: write() writes everything and flushes it to the
// disk, commit() puts it in place. Every failure throws CliError (status 1) naming the target and
// the reason; an output not committed leaves an existing target as it was and no new file.
class OutputFile {
public:
    // No target: standard output. Opens the new file of a named target. With a group, the file
    // is flushed with the group's and commit() hands it to the group, which puts it in place
    // later and reports a failure there.
    explicit OutputFile(std::optional<std::string> target, FlushGroup* group = nullptr);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // fill writes the whole output to the descriptor it is given and returns false when a write
    // failed (errno then telling why). An exception from fill passes through.
    void write(const std::function<bool(int fd)>& fill);
    void commit();

    // write() and commit().
    static void save(const std::optional<std::string>& target,
                     const std::function<bool(int fd)>& fill);

private:
    [[noreturn]] void fail(int error) const;

    std::optional<std::string> target;
    std::unique_ptr<wshrink::ReplacingFile> file; // none for standard output
    FlushGroup* group;
};
