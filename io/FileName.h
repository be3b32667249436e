#pragma once

#include <string>
#include <string_view>

// File names as the messages show them and as the options compare them.
class FileName {
public:
    // The name in single quotes, its control characters escaped (\n, \t, \r, \xHH), so that a
    // message naming it stays one line.
    static std::string quoted(const std::string& name);
    // Text with its control characters escaped as quoted() escapes them: a message quoting what
    // an input holds (a cell, a column's name) can neither move the terminal's cursor nor be cut
    // short by a NUL.
    static std::string printable(std::string_view text);
    // True when both names lead to the same file, existing or not: through links, "." and "..".
    static bool same(const std::string& first, const std::string& second);
    // The name without its folders: what follows the last '/'.
    static std::string withoutFolders(const std::string& path);
};
