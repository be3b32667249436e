#pragma once

#include <string>
#include <string_view>

namespace wshrink {

// The conversions of typed text to numbers that the window's commands use. Each failure throws
// std::invalid_argument whose message names the whole text as typed.
class TypedConversion {
public:
    // Blanks, then a decimal number with an optional sign in the 32-bit range, or a hexadecimal
    // number introduced by '$', 'x', 'X', "0x" or "0X" that fits in 32 bits, taken as a 32-bit
    // pattern. Nothing may follow. Failure: "'text' is not a valid integer value".
    static int toInteger(std::string_view text);

    // Blanks, an optional sign, digits holding at most one decimalSeparator, an optional exponent
    // (E or e, an optional sign, digits), blanks. The value must lie within the range of a double.
    // Failure: "'text' is not a valid floating point value".
    static double toFloat(std::string_view text, std::string_view decimalSeparator);

private:
    static std::string integerError(std::string_view text);
    static std::string floatError(std::string_view text);
};

} // namespace wshrink
