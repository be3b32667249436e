/*
 * Reads a precision setting from text and writes doubles with to_chars, which no locale changes.
 * format() picks the notation by the value of digits and adds no terminating zero, so callers must
 * use the returned length.
 */
#include "cli/Precision.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::optional<Precision> Precision::parse(std::string_view text) {
    if (text == "full")
        return shortest();
    int count = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Comparing stop with the end refuses trailing text: 12x stops at the x.
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || count < 1 ||
        count > mostDigits)
        return std::nullopt;
    return Precision(count);
}

std::size_t Precision::format(double x, char* out) const {
    char* const last = out + longest;
    char* end;
    // to_chars would write these in lower case and without a plus sign.
    if (digits == savedForm && !std::isfinite(x)) {
        // The saved-file form of the non-finite values.
        const std::string_view word = std::isinf(x) ? "INF" : "NAN";
        out[0] = std::signbit(x) ? '-' : '+';
        end = std::copy(word.begin(), word.end(), out + 1);
    } else if (digits == savedForm) {
        end = std::to_chars(out, last, x, std::chars_format::scientific, 6).ptr;
    } else if (digits == shortestForm) {
        end = std::to_chars(out, last, x).ptr;
    } else {
        // With 3 digits, 1234.5 becomes 1.23e+03.
        end = std::to_chars(out, last, x, std::chars_format::general, digits).ptr;
    }
    if (digits == savedForm)
        *end++ = ' ';
    return static_cast<std::size_t>(end - out);
}
