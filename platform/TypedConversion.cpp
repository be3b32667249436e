/*
 * Turns typed text into an int or a double by bringing it into the stricter form that from_chars
 * takes and letting parseWhole() convert it. An integer goes down the hexadecimal or the decimal
 * path by its prefix. A float is rebuilt piece by piece in a second string, each take function
 * cutting what it read off the front of rest. A failed parse comes back as an empty optional,
 * which the public functions turn into the exception.
 */
#include "platform/TypedConversion.h"

#include "platform/WholeText.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace wshrink {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

std::string_view trimBlanks(std::string_view s) {
    s = skipBlanks(s);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::optional<int> parseHexadecimal(std::string_view digits) {
    // Read as unsigned, so that eight digits with the top bit set still fit and a minus sign after
    // the prefix is refused. FFFFFFFF gives 4294967295, which becomes -1 below.
    const std::optional<std::uint32_t> pattern = parseWhole<std::uint32_t>(digits, 16);
    if (!pattern)
        return std::nullopt;
    return static_cast<int>(*pattern);
}

// from_chars takes a minus sign but no plus sign, and the minus is kept so that -2147483648 fits.
std::optional<int> parseDecimal(std::string_view s) {
    const std::string_view number = s.starts_with('+') ? s.substr(1) : s;
    // digits is what follows the sign, whichever it is. Asking for a digit there refuses "+-5",
    // which would otherwise pass as -5 once the plus sign is cut off.
    const std::string_view digits = s.starts_with('-') ? s.substr(1) : number;
    if (digits.empty() || !isDigit(digits.front()))
        return std::nullopt;
    return parseWhole<int>(number, 10);
}

std::optional<std::string_view> hexadecimalDigits(std::string_view s) {
    // The prefix must stand at the very front: "-$10" matches none of these, goes to
    // parseDecimal() and fails there on the '$'.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.starts_with(prefix))
            return s.substr(prefix.size());
    }
    return std::nullopt;
}

// The parts of a float are read from the front of rest into out, in the form from_chars takes:
// no plus sign, the full stop as separator.
void takeSign(std::string_view& rest, std::string& out) {
    if (rest.starts_with('-'))
        out += '-';
    if (rest.starts_with('-') || rest.starts_with('+'))
        rest.remove_prefix(1);
}

std::size_t takeDigits(std::string_view& rest, std::string& out) {
    std::size_t n = 0;
    while (n < rest.size() && isDigit(rest[n]))
        ++n;
    out += rest.substr(0, n);
    rest.remove_prefix(n);
    return n;
}

std::size_t takeFraction(std::string_view& rest, std::string& out, std::string_view separator) {
    // Every text starts with an empty separator, so without this test an empty one would add a
    // full stop to each number.
    if (separator.empty() || !rest.starts_with(separator))
        return 0;
    rest.remove_prefix(separator.size());
    out += '.';
    return takeDigits(rest, out);
}

// An exponent, if there is one, needs digits.
bool takeExponent(std::string_view& rest, std::string& out) {
    if (!rest.starts_with('e') && !rest.starts_with('E'))
        return true;
    rest.remove_prefix(1);
    out += 'e';
    if (rest.starts_with('-') || rest.starts_with('+')) {
        out += rest.front();
        rest.remove_prefix(1);
    }
    return takeDigits(rest, out) > 0;
}

std::optional<std::string> floatForm(std::string_view rest, std::string_view separator) {
    std::string out;
    takeSign(rest, out);
    const std::size_t digits = takeDigits(rest, out);
    const std::size_t fraction = takeFraction(rest, out, separator);
    // Digits may be missing on one side of the separator but not on both: with a comma, "5,"
    // becomes "5." and ",5" becomes ".5", while "," alone fails. Anything left in rest, such as a
    // second separator, fails as well.
    if (digits + fraction == 0 || !takeExponent(rest, out) || !rest.empty())
        return std::nullopt;
    return out;
}

std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out.append(text).push_back('\'');
    return out;
}

} // namespace

int TypedConversion::toInteger(std::string_view text) {
    // Only leading blanks are dropped. A trailing one stays in s and makes the parse fail, unlike
    // in toFloat().
    const std::string_view s = skipBlanks(text);
    const std::optional<std::string_view> hex = hexadecimalDigits(s);
    const std::optional<int> value = hex ? parseHexadecimal(*hex) : parseDecimal(s);
    if (!value)
        throw std::invalid_argument(integerError(text));
    return *value;
}

double TypedConversion::toFloat(std::string_view text, std::string_view decimalSeparator) {
    // With a comma as separator, " +1,5E3 " becomes "1.5e3" and so 1500.
    const std::optional<std::string> number = floatForm(trimBlanks(text), decimalSeparator);
    // from_chars fails on a value beyond the range of a double.
    const std::optional<double> value = number ? parseWhole<double>(*number) : std::nullopt;
    if (!value)
        throw std::invalid_argument(floatError(text));
    return *value;
}

std::string TypedConversion::integerError(std::string_view text) {
    return quoted(text).append(" is not a valid integer value");
}

std::string TypedConversion::floatError(std::string_view text) {
    return quoted(text).append(" is not a valid floating point value");
}

} // namespace wshrink
