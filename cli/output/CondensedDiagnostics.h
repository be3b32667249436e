#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// The engine's diagnostics as wshrink-cli passes them on: the same text repeated many times in a
// row (a layer count far beyond the depth warns once per pass) is written `shown` times, then once
// "... repeated N more times". While the object lives it receives the engine's diagnostics: those
// of the whole process, written to a stream with CR LF as the diagnostic stream writes them, or
// those of the calling thread alone, handed line by line to a sink (a batch names each file's).
class CondensedDiagnostics {
public:
    static constexpr long long shown = 3;
    // One line of text with its '\n'.
    using Sink = std::function<void(std::string_view line)>;

    explicit CondensedDiagnostics(std::FILE* target);
    explicit CondensedDiagnostics(Sink sink);
    // Writes the count of a pending repetition, and hands the channel back to the stream.
    ~CondensedDiagnostics();
    CondensedDiagnostics(const CondensedDiagnostics&) = delete;
    CondensedDiagnostics& operator=(const CondensedDiagnostics&) = delete;

    void take(std::string_view text, long long count);
    // Writes the count of the repetition so far, if any was held back.
    void flush();

private:
    Sink sink;
    bool threadOnly;
    std::string last;
    long long seen = 0; // times `last` was written in a row
};
