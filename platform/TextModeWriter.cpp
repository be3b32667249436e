/*
 * Gathers formatted text in one buffer and sends it to a descriptor that is lent by a
 * ReplacingFile, opened here for appending or given by the caller. Callers take space with room()
 * and hand it over with commit(). writeOut() then empties the buffer, and putInPlace() must come
 * after it because it writes no pending bytes itself. The first error sticks and makes both steps
 * return false.
 */
#include "platform/TextModeWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace wshrink {

namespace {

constexpr std::size_t chunkSize = 1 << 20;

} // namespace

TextModeWriter::TextModeWriter(const char* fileName, Mode mode) {
    if (mode == Mode::Replace) {
        replacement = std::make_unique<ReplacingFile>(fileName);
        fd = replacement->descriptor();
        errorNumber = replacement->error();
        return;
    }
    fd = ::open(fileName, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
    ownsDescriptor = true;
    if (fd < 0)
        errorNumber = errno;
}

TextModeWriter::TextModeWriter(int descriptor) : fd(descriptor) {}

TextModeWriter::~TextModeWriter() {
    if (ownsDescriptor && fd >= 0)
        close(fd);
}

void TextModeWriter::fail(int number) {
    if (errorNumber == 0)
        errorNumber = number;
}

char* TextModeWriter::room(std::size_t n) {
    if (buffer.empty())
        buffer.resize(chunkSize);
    // With 100 bytes left and 200 asked for, the pending bytes go out first. filled is 0
    // afterwards even when the write failed, so the caller still gets its room.
    if (filled + n > buffer.size())
        flushBuffer();
    return buffer.data() + filled;
}

// After a failure the rest is dropped: the file is not whole anyway.
void TextModeWriter::flushBuffer() {
    for (const char* next = buffer.data(); filled > 0 && errorNumber == 0;) {
        const ssize_t written = ::write(fd, next, filled);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            fail(written < 0 ? errno : EIO);
            break;
        }
        next += written;
        filled -= static_cast<std::size_t>(written);
    }
    filled = 0;
}

bool TextModeWriter::writeOut() {
    if (fd < 0) {
        fail(EBADF);
        return false;
    }
    flushBuffer();
    if (errorNumber != 0)
        return false;
    if (replacement) {
        if (!replacement->prepare())
            fail(replacement->error());
    } else if (ownsDescriptor) {
        // fsync gives EINVAL for something that cannot be synced, such as a pipe, so that is not
        // counted as a failure.
        if (fsync(fd) != 0 && errno != EINVAL)
            fail(errno);
    }
    return errorNumber == 0;
}

bool TextModeWriter::putInPlace() {
    if (errorNumber != 0)
        return false;
    if (replacement) {
        if (!replacement->commit())
            fail(replacement->error());
        // The descriptor is valid only until the replacement's commit(), so the copy is dropped
        // here and isOpen() turns false.
        fd = -1;
    } else if (ownsDescriptor) {
        if (close(fd) != 0 && errno != EINTR)
            fail(errno);
        fd = -1;
    }
    return errorNumber == 0;
}

} // namespace wshrink
