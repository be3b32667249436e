/*
 * Both constructors register take() as the engine's callback. It counts a run of equal texts in
 * seen and passes on the first few; flush() reports the rest as one number and starts afresh.
 */
#include "cli/output/CondensedDiagnostics.h"

#include "platform/CrLf.h"
#include "platform/DiagnosticStream.h"

#include <algorithm>

using namespace wshrink;

CondensedDiagnostics::CondensedDiagnostics(std::FILE* target)
    : sink([target](std::string_view line) {
          const std::string out = withCrLf(line);
          std::fwrite(out.data(), 1, out.size(), target);
      }),
      threadOnly(false) {
    DiagnosticStream::setCallback(
        [this](std::string_view text, long long count) { take(text, count); });
}

CondensedDiagnostics::CondensedDiagnostics(Sink sink) : sink(std::move(sink)), threadOnly(true) {
    DiagnosticStream::setThreadCallback(
        [this](std::string_view text, long long count) { take(text, count); });
}

CondensedDiagnostics::~CondensedDiagnostics() {
    // The callback captures this, so it is withdrawn before the object goes.
    if (threadOnly)
        DiagnosticStream::setThreadCallback({});
    else
        DiagnosticStream::setCallback({});
    flush();
}

void CondensedDiagnostics::take(std::string_view text, long long count) {
    if (text != last) {
        flush();
        last = text;
    }
    // With seen 2 and count 5 only i = 2 is written; seen becomes 7, and flush() reports 4 more.
    for (long long i = seen; i < std::min(seen + count, shown); ++i)
        sink(text);
    seen += count;
}

void CondensedDiagnostics::flush() {
    if (seen > shown)
        sink("... repeated " + std::to_string(seen - shown) + " more times\n");
    seen = 0;
    last.clear();
}
