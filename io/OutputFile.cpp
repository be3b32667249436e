/*
 * Sends output through a ReplacingFile or straight to standard output, for which file stays null
 * and commit() does nothing. The calls go constructor, write(), commit(), and a failure in one of
 * them is thrown by fail(), except that a file handed to a group reports its later failures
 * through the group.
 */
#include "io/OutputFile.h"

#include "io/CliError.h"
#include "io/FileName.h"
#include "io/FlushGroup.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace wshrink;

OutputFile::OutputFile(std::optional<std::string> name, FlushGroup* group)
    : target(std::move(name)), group(group) {
    if (!target)
        return;
    file = std::make_unique<ReplacingFile>(*target);
    if (!file->isOpen())
        fail(file->error());
    // Set before write() calls prepare(), since the group expects a prepared file whose flushes
    // were deferred.
    if (group)
        file->deferFlushes();
}

// Defined here because unique_ptr needs the complete ReplacingFile to delete it.
OutputFile::~OutputFile() = default;

void OutputFile::fail(int error) const {
    throw CliError(CliError::inputOutput,
                   "cannot write the result to " +
                       (target ? FileName::quoted(*target) : std::string("standard output")) +
                       ": " + std::strerror(error ? error : EIO));
}

void OutputFile::write(const std::function<bool(int fd)>& fill) {
    // Whatever the C stream holds for standard output goes first.
    if (!file)
        std::fflush(stdout);
    // Cleared so that a fill that fails without setting errno does not report a stale reason;
    // fail() turns 0 into EIO.
    errno = 0;
    if (!fill(file ? file->descriptor() : STDOUT_FILENO))
        fail(errno);
    if (file && !file->prepare())
        fail(file->error());
}

void OutputFile::commit() {
    if (file && group)
        group->commitLater(std::move(file), *target);
    else if (file && !file->commit())
        fail(file->error());
}

void OutputFile::save(const std::optional<std::string>& target,
                      const std::function<bool(int fd)>& fill) {
    OutputFile file(target);
    file.write(fill);
    file.commit();
}
