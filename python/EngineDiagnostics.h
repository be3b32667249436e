#pragma once

#include <string>
#include <string_view>
#include <vector>

// The engine's diagnostic lines of one call: each distinct line once, in the order first
// written, with how often it was written.
class EngineDiagnostics {
public:
    struct Line {
        std::string text; // without its line end
        long long count;
    };

    // While it lives, the lines that the engine writes on the constructing thread go to target
    // instead of the diagnostic stream. Only for the thread that made it.
    class Capture {
    public:
        explicit Capture(EngineDiagnostics& target);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
    };

    // text may hold several lines, each counted count times.
    void add(std::string_view text, long long count);
    void merge(const EngineDiagnostics& other);
    const std::vector<Line>& lines() const { return collected; }

private:
    std::vector<Line> collected;
};
