#pragma once

#include "io/InputFile.h"

#include <string>
#include <string_view>
#include <vector>

// Reads a file from its start line by line through a buffer of fixed size (grown only for a longer
// line, up to `longestLine`), so that a file of any size costs the same memory. A line is given
// without its LF and without a CR before it; the last line needs no LF. A file whose first bytes
// hold more CR alone than LF (as old Mac programs write) has its lines ended by CR, LF or CR LF
// (see lineEndOf). A UTF-8 byte order mark before the first line is not part of it.
class LineReader {
public:
    // Reads file, which must outlive the reader, from its start. Throws CliError (status 1) when
    // it cannot be moved there.
    explicit LineReader(const InputFile& file);

    static constexpr std::size_t longestLine = std::size_t{1} << 24;

    // The next line, valid until the next call; false at the end of the file. Throws CliError
    // (status 1) when a read fails or a line is longer than longestLine.
    bool next(std::string_view& line);
    // The number of the line that next() gave last, counting from 1.
    long long lineNumber() const { return number; }
    // How messages give the file.
    const std::string& name() const { return file.name(); }
    // Whether the file began with a byte order mark; known once the first line was given.
    bool hadByteOrderMark() const { return byteOrderMark; }
    static constexpr std::string_view byteOrderMarkBytes = "\xEF\xBB\xBF";

    // How the lines of a text that starts with `text` end: '\r' where its first separatorWindow
    // bytes hold more CR alone than LF, '\n' (LF or CR LF) where they hold fewer; where they hold
    // neither, as its first line ends; '\0' where text does not tell.
    static constexpr std::size_t separatorWindow = std::size_t{1} << 16;
    static char lineEndOf(std::string_view text);

private:
    bool refill();
    void chooseSeparator();
    const char* lineEndIn(const char* from, const char* to) const;

    const InputFile& file;
    std::vector<char> buffer;
    std::size_t begin = 0; // unread bytes are buffer[begin, end)
    std::size_t end = 0;
    bool ended = false;
    long long number = 0;
    bool byteOrderMark = false;
    char separator = '\0';     // the line end, once chosen
    bool skipLineFeed = false; // a CR ended the last line: a LF right after it belongs to it
};
