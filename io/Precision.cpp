/*
 * Turns a precision given as text into a digit count, 0 standing for the shortest form, and writes
 * doubles with to_chars, which ignores the locale.
 */
#include "io/Precision.h"

#include <charconv>

std::optional<Precision> Precision::parse(std::string_view text) {
    if (text == "full")
        return shortest();
    int count = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text has to be the number: "6" passes, while "6x", "+6", "0" and "18" give
    // nothing.
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || count < 1 ||
        count > mostDigits)
        return std::nullopt;
    return Precision(count);
}

// Writes no terminating NUL, so the caller needs the returned length.
std::size_t Precision::format(double x, char* out) const {
    char* const last = out + longest;
    const auto written = digits == shortestForm
                             ? std::to_chars(out, last, x)
                             : std::to_chars(out, last, x, std::chars_format::general, digits);
    return static_cast<std::size_t>(written.ptr - out);
}
