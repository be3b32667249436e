#include "io/LineReader.h"

#include "io/CliError.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Small enough for the heap (a larger buffer is mapped and unmapped by malloc for every file of
// a batch, which makes the threads wait on each other), large enough for few system calls.
constexpr std::size_t chunkSize = 1 << 16;

} // namespace

LineReader::LineReader(const InputFile& file) : file(file), buffer(chunkSize) {
    file.rewind();
}

// Moves the unread bytes to the front and appends what the file gives; false at its end.
bool LineReader::refill() {
    if (ended)
        return false;
    const std::size_t unread = end - begin;
    std::memmove(buffer.data(), buffer.data() + begin, unread);
    begin = 0;
    end = unread;
    if (end == buffer.size() && buffer.size() >= longestLine)
        throw CliError(CliError::inputOutput, file.name() + " line " + std::to_string(number + 1) +
                                                  " is longer than " +
                                                  std::to_string(longestLine >> 20) + " MiB");
    if (end == buffer.size())
        buffer.resize(buffer.size() * 2);
    while (true) {
        const ssize_t n = read(file.descriptor(), buffer.data() + end, buffer.size() - end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw CliError::cannotRead(file.name(), errno);
        end += static_cast<std::size_t>(n);
        ended = n == 0;
        return n > 0;
    }
}

bool LineReader::next(std::string_view& line) {
    std::size_t searched = begin;
    const char* newline;
    while (!(newline = static_cast<const char*>(
                 std::memchr(buffer.data() + searched, '\n', end - searched)))) {
        searched = end - begin;
        if (!refill()) {
            if (begin == end)
                return false;
            newline = buffer.data() + end; // the last line has no LF
            break;
        }
    }
    const std::size_t stop = static_cast<std::size_t>(newline - buffer.data());
    std::size_t size = stop - begin;
    if (size > 0 && buffer[begin + size - 1] == '\r')
        --size;
    line = std::string_view(buffer.data() + begin, size);
    begin = stop < end ? stop + 1 : end;
    if (++number == 1 && line.starts_with(byteOrderMarkBytes)) {
        byteOrderMark = true;
        line.remove_prefix(byteOrderMarkBytes.size());
    }
    return true;
}
