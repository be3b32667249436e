#pragma once

#include <string>
#include <string_view>

namespace wshrink {

// Text mode as the system writes it: every line of its files and of its diagnostics ends in
// CR LF.
inline constexpr std::string_view crLf = "\r\n";

// text with each '\n' written as CR LF.
inline std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\n')
            out += crLf;
        else
            out.push_back(c);
    }
    return out;
}

} // namespace wshrink
