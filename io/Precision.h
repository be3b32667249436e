#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// How a number of the new output formats is written: N significant digits (as printf's %.Ng), or
// the shortest text that reads back as the same double. Lines of these formats end in LF alone.
class Precision {
public:
    static constexpr int mostDigits = 17;
    // The longest text format() writes.
    static constexpr std::size_t longest = 32;

    static Precision shortest() { return Precision(shortestForm); }
    // "full" or a count of significant digits from 1 to 17; nothing for any other text.
    static std::optional<Precision> parse(std::string_view text);

    // Writes x to out (room for `longest` bytes) and returns the number of bytes written.
    std::size_t format(double x, char* out) const;

private:
    static constexpr int shortestForm = 0;
    explicit Precision(int digits) : digits(digits) {}

    int digits;
};
