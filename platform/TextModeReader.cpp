/*
 * Feeds the inline peek() and chunk() with raw bytes: they call refill() once next meets end, and
 * it points both at the newly read part of one reused buffer. The ended flag is sticky, so after a
 * Ctrl-Z, a failed read or the end of the file nothing more is read.
 */
#include "platform/TextModeReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wshrink {

namespace {

constexpr char endOfData = 26;

} // namespace

TextModeReader::TextModeReader(const char* fileName)
    : file(std::fopen(fileName, "rb")), ownsFile(true), chunkSize(defaultChunkSize) {
    if (!file)
        ended = true;
}

TextModeReader::TextModeReader(std::FILE* stream, std::size_t chunkSize)
    : file(stream), ownsFile(false), chunkSize(std::max<std::size_t>(chunkSize, 1)) {}

TextModeReader::~TextModeReader() {
    if (file && ownsFile)
        std::fclose(file);
}

bool TextModeReader::refill() {
    while (!ended) {
        if (!buffer)
            buffer.reset(new char[chunkSize]);
        const std::size_t got = std::fread(buffer.get(), 1, chunkSize, file);
        if (got == 0) {
            if (std::ferror(file))
                errorNumber = errno;
            ended = true;
            break;
        }
        char* first = buffer.get();
        char* last = first + got;
        if (char* stop = static_cast<char*>(std::memchr(first, endOfData, got))) {
            ended = true;
            last = stop;
        }
        // A chunk that starts with Ctrl-Z has nothing to hand out: the loop stops on ended, and
        // next stays equal to end.
        if (first != last) {
            next = first;
            end = last;
            return true;
        }
    }
    return false;
}

} // namespace wshrink
