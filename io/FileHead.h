#pragma once

#include "io/InputFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The first bytes of an input, enough to tell its format and a table's layout.
class FileHead {
public:
    static constexpr std::size_t most = std::size_t{1} << 20;

    // Of a seekable input, from its start, which it leaves where it stands; empty when it cannot
    // be read (its reader says why). Up to LineReader::longestLine where the first `most` bytes
    // do not hold two line ends.
    static FileHead ofFile(const InputFile& file);
    // Of a stream, from where it stands, which they are then taken from. Throws CliError (status
    // 1) naming `name` when a read fails.
    static FileHead ofStream(int fd, const std::string& name);

    const std::string& bytes() const { return head; }
    // Its first non-blank lines, at most count of them, ended as LineReader ends them, without CR
    // at their ends and without a UTF-8 byte order mark; a last line that the head cuts off is
    // left out.
    std::vector<std::string> lines(std::size_t count) const;

private:
    std::string head;
    bool whole = true; // the head is the whole input
};
