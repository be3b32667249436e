#pragma once

#include <cstdio>
#include <vector>

// Reads a file as text-mode bytes: every CR byte is dropped and a Ctrl-Z byte ends the data.
// The file is read in fixed-size chunks, so only what the caller consumes is read from disk.
// A file that cannot be opened reads as empty.
class TextModeReader {
public:
    explicit TextModeReader(const char* fileName);
    ~TextModeReader();
    TextModeReader(const TextModeReader&) = delete;
    TextModeReader& operator=(const TextModeReader&) = delete;

    // The next byte (0 to 255) without consuming it, or -1 at the end of the data.
    int peek() {
        if (next == end && !refill())
            return -1;
        return static_cast<unsigned char>(*next);
    }
    // Consumes the byte that peek() returned; only valid after peek() gave a byte.
    void advance() { ++next; }

private:
    bool refill();

    std::FILE* file;
    std::vector<char> buffer;
    char* next = nullptr;
    char* end = nullptr;
    bool ended = false;
};
