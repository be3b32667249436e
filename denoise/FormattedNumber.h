#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace wshrink {

// value as a printf format with one double conversion writes it, for the denoiser's messages and
// reports; at most 47 characters (longer output is cut there).
inline std::string formattedNumber(const char* format, double value) {
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

} // namespace wshrink
