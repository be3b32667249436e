#include "io/LineReader.h"

#include "io/CliError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Small enough for the heap (a larger buffer is mapped and unmapped by malloc for every file of
// a batch, which makes the threads wait on each other), large enough for few system calls.
constexpr std::size_t chunkSize = LineReader::separatorWindow;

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

char LineReader::lineEndOf(std::string_view text) {
    const std::string_view window = text.substr(0, separatorWindow);
    long long lineFeeds = 0, loneCarriageReturns = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        lineFeeds += window[i] == '\n';
        // A CR last in the text may be the first half of a CR LF that the text cuts off.
        loneCarriageReturns += window[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n';
    }
    if (lineFeeds != 0 || loneCarriageReturns != 0)
        return loneCarriageReturns > lineFeeds ? '\r' : '\n';
    // A first line longer than the window: its own end tells.
    const std::size_t first = text.find_first_of("\r\n", window.size());
    if (first == std::string_view::npos || (text[first] == '\r' && first + 1 == text.size()))
        return '\0';
    return text[first] == '\r' && text[first + 1] != '\n' ? '\r' : '\n';
}

// Where LF ends lines, the search takes whole words at a time; a file with lines ended by CR
// (rare) is searched for either end byte by byte.
const char* LineReader::lineEndIn(const char* from, const char* to) const {
    if (separator == '\n')
        return static_cast<const char*>(
            std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
    const char* found = std::find_if(from, to, [](char c) { return c == '\r' || c == '\n'; });
    return found == to ? nullptr : found;
}

void LineReader::chooseSeparator() {
    while (!(separator = lineEndOf({buffer.data() + begin, end - begin})))
        if (!refill()) {
            separator = '\n';
            return;
        }
}

bool LineReader::next(std::string_view& line) {
    if (!separator)
        chooseSeparator();
    if (skipLineFeed) {
        // The LF of a CR LF that ended the last line of a file with lines ended by CR.
        skipLineFeed = false;
        if (begin < end || refill())
            begin += buffer[begin] == '\n' ? 1 : 0;
    }
    std::size_t searched = begin;
    const char* newline;
    while (!(newline = lineEndIn(buffer.data() + searched, buffer.data() + end))) {
        searched = end - begin;
        if (!refill()) {
            if (begin == end)
                return false;
            newline = buffer.data() + end; // the last line has no line end
            break;
        }
    }
    const std::size_t stop = static_cast<std::size_t>(newline - buffer.data());
    std::size_t size = stop - begin;
    if (separator == '\n' && size > 0 && buffer[begin + size - 1] == '\r')
        --size;
    skipLineFeed = stop < end && buffer[stop] == '\r';
    line = std::string_view(buffer.data() + begin, size);
    begin = stop < end ? stop + 1 : end;
    if (++number == 1 && line.starts_with(byteOrderMarkBytes)) {
        byteOrderMark = true;
        line.remove_prefix(byteOrderMarkBytes.size());
    }
    return true;
}
