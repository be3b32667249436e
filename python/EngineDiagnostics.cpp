/*
 * Collects the engine's messages through a callback that is set for the constructing thread while
 * a Capture lives, and counts repeated lines instead of storing them again. The callback holds a
 * reference, so the target must outlive its Capture. merge() adds the counts of another collection
 * to this one.
 */
#include "python/EngineDiagnostics.h"

#include "platform/DiagnosticStream.h"

#include <algorithm>

using namespace wshrink;

EngineDiagnostics::Capture::Capture(EngineDiagnostics& target) {
    DiagnosticStream::setThreadCallback([&target](std::string_view text, long long count) {
        // The engine does not expect its diagnostic channel to throw; a line that cannot be kept
        // for want of memory is dropped.
        try {
            target.add(text, count);
        } catch (...) {
        }
    });
}

EngineDiagnostics::Capture::~Capture() {
    // No earlier callback is put back, so captures on one thread must not be nested: the outer one
    // would receive nothing more.
    DiagnosticStream::setThreadCallback(nullptr);
}

void EngineDiagnostics::add(std::string_view text, long long count) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const auto known = std::find_if(collected.begin(), collected.end(),
                                        [&](const Line& l) { return l.text == line; });
        if (known != collected.end())
            known->count += count;
        else
            collected.push_back({std::string(line), count});
        // A final line end adds no empty line: "a\nb\n" gives "a" and "b", whereas "a\n\nb" has an
        // empty line between them that is counted too.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

void EngineDiagnostics::merge(const EngineDiagnostics& other) {
    for (const Line& line : other.collected)
        add(line.text, line.count);
}
