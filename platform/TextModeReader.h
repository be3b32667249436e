#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace wshrink {

// Reads a file as text-mode bytes: every CR byte is dropped and a Ctrl-Z byte ends the data.
// The file is read in fixed-size chunks, so only what the caller consumes is read from disk.
// A file that cannot be opened reads as empty; a read that fails ends the data and error() keeps
// its reason. CR bytes stay in the chunk and are passed over as
// they are met, which spares a pass over the data.
class TextModeReader {
public:
    static constexpr std::size_t defaultChunkSize = 1 << 20;

    explicit TextModeReader(const char* fileName);
    // Reads an open stream (standard input, for example) from where it stands, in chunks of the
    // given size (at least 1); the stream stays open.
    explicit TextModeReader(std::FILE* stream, std::size_t chunkSize = defaultChunkSize);
    ~TextModeReader();
    TextModeReader(const TextModeReader&) = delete;
    TextModeReader& operator=(const TextModeReader&) = delete;

    // The next byte (0 to 255) without consuming it, or -1 at the end of the data.
    int peek() {
        for (;; ++next) {
            if (next == end && !refill())
                return -1;
            if (*next != carriageReturn)
                return static_cast<unsigned char>(*next);
        }
    }
    // Consumes the byte that peek() returned; only valid after peek() gave a byte.
    void advance() { ++next; }

    // The raw bytes of the current chunk from the current position on, CR bytes still in them
    // (a caller must drop those itself); empty only at the end of the data.
    std::string_view chunk() {
        if (next == end && !refill())
            return {};
        return {next, static_cast<std::size_t>(end - next)};
    }
    // Consumes n bytes of chunk().
    void skip(std::size_t n) { next += n; }

    static constexpr char carriageReturn = 13;

    // The errno value of a failed read, 0 when none failed.
    int error() const { return errorNumber; }

private:
    bool refill();

    std::FILE* file;
    bool ownsFile;
    std::size_t chunkSize;
    // Left uninitialised: filling a chunk with zeros before each file's first read took three
    // times the instructions of the transform of a file of 10^4 samples.
    std::unique_ptr<char[]> buffer;
    char* next = nullptr;
    char* end = nullptr;
    bool ended = false;
    int errorNumber = 0;
};

} // namespace wshrink
