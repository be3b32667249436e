#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// How a number is written in an output file: the saved-file form (as "%e ", seven significant
// digits and a blank, lines ending in CR LF), N significant digits, or the shortest text that
// reads back as the same double; the last two end their lines with LF alone.
class Precision {
public:
    static constexpr int mostDigits = 17;
    // The longest text format() writes.
    static constexpr std::size_t longest = 32;

    static Precision saved() { return Precision(savedForm); }
    static Precision shortest() { return Precision(shortestForm); }
    // "full" or a count of significant digits from 1 to 17; nothing for any other text.
    static std::optional<Precision> parse(std::string_view text);

    // Writes x to out (room for `longest` bytes) and returns the number of bytes written.
    std::size_t format(double x, char* out) const;
    std::string_view lineEnd() const { return digits == savedForm ? "\r\n" : "\n"; }

private:
    static constexpr int savedForm = -1;
    static constexpr int shortestForm = 0;
    explicit Precision(int digits) : digits(digits) {}

    int digits;
};
