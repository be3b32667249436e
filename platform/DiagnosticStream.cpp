/*
 * Routes each text to one sink: the calling thread's callback, else the process's, else the C
 * stream. A callback gets the text unchanged with its repeat count; only the stream path converts
 * line ends. The target and the process callback are shared between threads without a lock, so
 * they must be set while no other thread writes.
 */
#include "platform/DiagnosticStream.h"

#include "platform/CrLf.h"

#include <algorithm>
#include <string>
#include <utility>

namespace wshrink {

namespace {

std::FILE* currentTarget = nullptr;
DiagnosticStream::Callback processCallback;
thread_local DiagnosticStream::Callback threadCallback;

const DiagnosticStream::Callback* activeCallback() {
    if (threadCallback)
        return &threadCallback;
    return processCallback ? &processCallback : nullptr;
}

} // namespace

void DiagnosticStream::setTarget(std::FILE* target) {
    currentTarget = target;
}

std::FILE* DiagnosticStream::target() {
    return currentTarget ? currentTarget : stdout;
}

void DiagnosticStream::setCallback(Callback callback) {
    processCallback = std::move(callback);
}

void DiagnosticStream::setThreadCallback(Callback callback) {
    threadCallback = std::move(callback);
}

void DiagnosticStream::write(std::string_view text) {
    if (const Callback* callback = activeCallback()) {
        (*callback)(text, 1);
        return;
    }
    const std::string out = withCrLf(text);
    std::fwrite(out.data(), 1, out.size(), target());
}

void DiagnosticStream::writeRepeated(std::string_view text, long long count) {
    // Turning away empty text also keeps the division by line.size() below from dividing by zero.
    if (count <= 0 || text.empty())
        return;
    if (const Callback* callback = activeCallback()) {
        (*callback)(text, count);
        return;
    }
    const std::string line = withCrLf(text);
    // Batch the copies into blocks of about 1 MiB so that a huge count costs few writes.
    const long long perBlock =
        std::max<long long>(1, (1 << 20) / static_cast<long long>(line.size()));
    std::string block;
    for (long long i = 0; i < std::min(count, perBlock); ++i)
        block += line;
    // For "ab\n", 4 bytes once converted, perBlock is 262144, so a count of 600000 takes three
    // writes: 262144, 262144 and 75712 copies.
    for (long long left = count; left > 0; left -= perBlock) {
        const long long copies = std::min(left, perBlock);
        std::fwrite(block.data(), line.size(), static_cast<size_t>(copies), target());
    }
}

} // namespace wshrink
