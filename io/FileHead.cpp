#include "io/FileHead.h"

#include "io/CellText.h"
#include "io/CliError.h"
#include "io/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to `most` bytes, from offset when it is not negative (which leaves the descriptor
// where it stands), else from where it stands; false on a failed read, with errno.
bool readUpTo(int fd, std::size_t most, off_t offset, std::string& bytes, bool& whole) {
    bytes.resize(most);
    std::size_t filled = 0;
    while (filled < most) {
        const ssize_t n = offset < 0 ? read(fd, bytes.data() + filled, most - filled)
                                     : pread(fd, bytes.data() + filled, most - filled,
                                             offset + static_cast<off_t>(filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    whole = filled < most;
    bytes.resize(filled);
    return true;
}

std::size_t lineEnds(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }));
}

} // namespace

FileHead FileHead::ofFile(const InputFile& file) {
    FileHead head;
    // No larger than the file (and a byte to see its end), as small files come in thousands.
    struct stat status;
    const std::size_t size = fstat(file.descriptor(), &status) == 0
                                 ? std::min(most, static_cast<std::size_t>(status.st_size) + 1)
                                 : most;
    if (!readUpTo(file.descriptor(), size, 0, head.head, head.whole))
        head.head.clear();
    // A header or rows longer than the usual head: as much as a line may take, to see them whole.
    std::string more;
    bool whole = true;
    if (!head.whole && lineEnds(head.head) < 2 &&
        readUpTo(file.descriptor(), LineReader::longestLine - head.head.size(),
                 static_cast<off_t>(head.head.size()), more, whole)) {
        head.head += more;
        head.whole = whole;
    }
    return head;
}

FileHead FileHead::ofStream(int fd, const std::string& name) {
    FileHead head;
    if (!readUpTo(fd, most, -1, head.head, head.whole))
        throw CliError::cannotRead(name, errno);
    return head;
}

std::vector<std::string> FileHead::lines(std::size_t count) const {
    std::string_view rest = head;
    if (rest.starts_with(LineReader::byteOrderMarkBytes))
        rest.remove_prefix(LineReader::byteOrderMarkBytes.size());
    const char separator = LineReader::lineEndOf(rest) == '\r' ? '\r' : '\n';
    std::vector<std::string> found;
    while (found.size() < count && !rest.empty()) {
        const std::size_t end = rest.find(separator);
        if (end == std::string_view::npos && !whole)
            break;
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (separator == '\r' && rest.starts_with('\n'))
            rest.remove_prefix(1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!CellText::isBlank(line))
            found.emplace_back(line);
    }
    return found;
}
