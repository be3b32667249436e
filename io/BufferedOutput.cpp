#include "io/BufferedOutput.h"

#include "io/DescriptorIo.h"

#include <cstring>

namespace {

// Small enough for the heap (a larger buffer is mapped and unmapped by malloc for every file of
// a batch, which makes the threads wait on each other), large enough for few system calls.
constexpr std::size_t chunkSize = 1 << 16;

} // namespace

BufferedOutput::BufferedOutput(int fd) : fd(fd), buffer(chunkSize) {}

void BufferedOutput::write(std::string_view text) {
    while (!text.empty()) {
        const std::size_t piece = std::min(text.size(), chunkSize / 2);
        std::memcpy(room(piece), text.data(), piece);
        commit(piece);
        text.remove_prefix(piece);
    }
}

char* BufferedOutput::room(std::size_t n) {
    if (filled + n > buffer.size())
        flush();
    return buffer.data() + filled;
}

void BufferedOutput::flush() {
    failed = failed || !DescriptorIo::writeAll(fd, {buffer.data(), filled});
    filled = 0;
}

bool BufferedOutput::finish() {
    flush();
    return !failed;
}
