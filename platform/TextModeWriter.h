#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Writes a file in text mode: each '\n' becomes CR LF. Output is buffered in large chunks and
// every failed write or close is remembered, so that finish() can tell whether the file is whole.
//
// Replacing an existing regular file goes through a new file in the same directory that is renamed
// over the target only after everything was written and closed, keeping the target's permission
// bits: a failed write leaves the old file as it was. Other targets (a new name, a device, a pipe)
// and appending are written in place.
class TextModeWriter {
public:
    enum class Mode { Replace, Append };

    TextModeWriter(const char* fileName, Mode mode);
    ~TextModeWriter();
    TextModeWriter(const TextModeWriter&) = delete;
    TextModeWriter& operator=(const TextModeWriter&) = delete;

    bool isOpen() const { return file != nullptr; }
    void write(std::string_view text);
    // Room for up to n bytes (n at most 64 KiB) that the caller formats in place, already in
    // text-mode form with its own CR LF, then hands over with commit(). Only while open.
    char* room(std::size_t n);
    void commit(std::size_t used) { filled += used; }
    // Flushes, closes and (when replacing through a new file) renames it over the target.
    // Returns false if any write, the close or the rename failed.
    bool finish();

private:
    bool openReplacement(const char* fileName);
    void flushBuffer();
    void abandon();

    std::FILE* file = nullptr;
    std::string targetName;
    std::string replacementName; // empty when writing in place
    std::vector<char> buffer;    // the first `filled` bytes are pending
    std::size_t filled = 0;
    bool failed = false;
};
