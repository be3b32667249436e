#include "cli/output/CondensedDiagnostics.h"

#include "platform/CrLf.h"
#include "platform/DiagnosticStream.h"

#include <algorithm>

CondensedDiagnostics::CondensedDiagnostics(std::FILE* target) : target(target) {
    DiagnosticStream::setCallback(
        [this](std::string_view text, long long count) { take(text, count); });
}

CondensedDiagnostics::~CondensedDiagnostics() {
    DiagnosticStream::setCallback({});
    flush();
}

void CondensedDiagnostics::put(std::string_view text) {
    const std::string out = withCrLf(text);
    std::fwrite(out.data(), 1, out.size(), target);
}

void CondensedDiagnostics::take(std::string_view text, long long count) {
    if (text != last) {
        flush();
        last = text;
    }
    for (long long i = seen; i < std::min(seen + count, shown); ++i)
        put(text);
    seen += count;
}

void CondensedDiagnostics::flush() {
    if (seen > shown)
        put("... repeated " + std::to_string(seen - shown) + " more times\n");
    seen = 0;
    last.clear();
}
