#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The engine's diagnostics as wshrink-cli passes them on: the same text repeated many times in a
// row (a layer count far beyond the depth warns once per pass) is written `shown` times, then once
// "... repeated N more times". Lines are written with CR LF, as the diagnostic stream writes them.
// While the object lives it receives the engine's diagnostics.
class CondensedDiagnostics {
public:
    static constexpr long long shown = 3;

    explicit CondensedDiagnostics(std::FILE* target);
    // Writes the count of a pending repetition, and hands the channel back to the stream.
    ~CondensedDiagnostics();
    CondensedDiagnostics(const CondensedDiagnostics&) = delete;
    CondensedDiagnostics& operator=(const CondensedDiagnostics&) = delete;

    void take(std::string_view text, long long count);
    // Writes the count of the repetition so far, if any was held back.
    void flush();

private:
    void put(std::string_view text);

    std::FILE* target;
    std::string last;
    long long seen = 0; // times `last` was written in a row
};
