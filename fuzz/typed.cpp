// The conversions of typed text: a failure names the text exactly; an integer that converts is the
// value strtoll reads (for decimal text); a float that converts is finite and the value strtod
// reads once the separator is a full stop. The first byte chooses the separator.

#include "platform/TypedConversion.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace wshrink;

namespace {

void expectMessage(const std::invalid_argument& error, const std::string& text, const char* tail) {
    if (std::string(error.what()) != "'" + text + "' " + tail)
        std::abort();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void checkInteger(const std::string& text) {
    try {
        const int value = TypedConversion::toInteger(text);
        const std::string digits = trimmed(text);
        if (digits.find_first_of("$xX") != std::string::npos)
            return;
        errno = 0;
        char* end = nullptr;
        const long long read = std::strtoll(digits.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || read != value)
            std::abort();
    } catch (const std::invalid_argument& error) {
        expectMessage(error, text, "is not a valid integer value");
    }
}

void checkFloat(const std::string& text, const std::string& separator) {
    try {
        const double value = TypedConversion::toFloat(text, separator);
        if (!std::isfinite(value))
            std::abort();
        std::string number = trimmed(text);
        const auto at = number.find(separator);
        if (at != std::string::npos)
            number.replace(at, separator.size(), ".");
        if (std::strtod(number.c_str(), nullptr) != value)
            std::abort();
    } catch (const std::invalid_argument& error) {
        expectMessage(error, text, "is not a valid floating point value");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const char* const separators[] = {",", ".", "\xc2\xb7", "'"};
    const std::string separator = separators[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A message is a C string: text with a NUL byte cannot be compared with it.
    if (text.find('\0') != std::string::npos)
        return 0;
    checkInteger(text);
    checkFloat(text, separator);
    return 0;
}
