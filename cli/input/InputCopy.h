#pragma once

#include "io/InputFile.h"

#include <string>
#include <string_view>

// An input that arrives as a stream (standard input, a pipe) copied into an unnamed file, for the
// readers that read their input more than once. The file lies in $TMPDIR, else /tmp, else in
// memory; it is gone with the InputFile. The copy stops, as an error, at what a table could take:
// 4 times the memory available (a table holds each number as 8 bytes), 90 % of the free space
// where it lies, half the memory available when it lies in memory.
class InputCopy {
public:
    // Copies head and then everything that fd holds from where it stands. Throws CliError
    // (status 1) naming `name` when the stream cannot be read, the copy cannot be written or the
    // stream holds more than the copy may.
    static InputFile of(std::string_view head, int fd, const std::string& name);
};
