#include "platform/TextModeReader.h"

#include <algorithm>

namespace {

constexpr std::size_t chunkSize = 1 << 20;
constexpr char carriageReturn = 13;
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
        char* stop = std::find(first, last, endOfData);
        if (stop != last) {
            ended = true;
            last = stop;
        }
        last = std::remove(first, last, carriageReturn);
        if (first != last) {
            next = first;
            end = last;
            return true;
        }
    }
    return false;
}
