#pragma once

#include "platform/ReplacingFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wshrink {

// Writes a file in text mode, every line ending in CR LF (platform/CrLf.h). Output is buffered in
// large chunks and every failed write, sync or close is remembered with its reason, so that
// finish() can tell whether the file is whole and error() why not.
//
// Replacing goes through ReplacingFile: the old file or the new one, never a half, through a
// symbolic link as well, with the target's mode and owner kept (see there for the targets that
// are written in place instead). Appending writes at the file's end, creating it when missing.
// A writer on a descriptor it is given writes there and leaves the descriptor open.
class TextModeWriter {
public:
    enum class Mode { Replace, Append };

    TextModeWriter(const char* fileName, Mode mode);
    // Writes to an open descriptor (standard output, for example), which it does not close.
    explicit TextModeWriter(int descriptor);
    ~TextModeWriter();
    TextModeWriter(const TextModeWriter&) = delete;
    TextModeWriter& operator=(const TextModeWriter&) = delete;

    bool isOpen() const { return fd >= 0; }
    // Room for up to n bytes (n at most 64 KiB) that the caller formats in place, already in
    // text-mode form with its own CR LF, then hands over with commit(). Only while open.
    char* room(std::size_t n);
    void commit(std::size_t used) { filled += used; }

    // Writes out what is pending and flushes it to the disk; a replacement is ready to take the
    // target's place but has not yet. Returns false if anything failed.
    bool writeOut();
    // Puts a replacement in the target's place (after writeOut()). Returns false on failure.
    bool putInPlace();
    // writeOut() and putInPlace().
    bool finish() { return writeOut() && putInPlace(); }

    // The errno value of the first failure, 0 when there was none.
    int error() const { return errorNumber; }

private:
    void flushBuffer();
    void fail(int number);

    std::unique_ptr<ReplacingFile> replacement; // only when replacing
    int fd = -1;
    bool ownsDescriptor = false;
    std::vector<char> buffer; // the first `filled` bytes are pending
    std::size_t filled = 0;
    int errorNumber = 0;
};

} // namespace wshrink
