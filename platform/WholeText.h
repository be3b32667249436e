#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace wshrink {

// The value of text when every character of it belongs to one number in from_chars' form (base
// or format as given), and nothing when text is empty, holds anything else or names a value out
// of T's range: from_chars alone stops at the first stray character and succeeds.
template <typename T, typename... Format>
std::optional<T> parseWhole(std::string_view text, Format... format) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, format...);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace wshrink
