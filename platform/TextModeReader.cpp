#include "platform/TextModeReader.h"

#include <cstring>

namespace {

constexpr std::size_t chunkSize = 1 << 20;
constexpr char endOfData = 26;

} // namespace

TextModeReader::TextModeReader(const char* fileName) : file(std::fopen(fileName, "rb")) {
    if (!file)
        ended = true;
}

TextModeReader::~TextModeReader() {
    if (file)
        std::fclose(file);
}

bool TextModeReader::refill() {
    while (!ended) {
        if (buffer.empty())
            buffer.resize(chunkSize);
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got == 0) {
            ended = true;
            break;
        }
        char* first = buffer.data();
        char* last = first + got;
        if (char* stop = static_cast<char*>(std::memchr(first, endOfData, got))) {
            ended = true;
            last = stop;
        }
        if (first != last) {
            next = first;
            end = last;
            return true;
        }
    }
    return false;
}
