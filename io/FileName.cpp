/*
 * Makes names fit for one-line messages and decides whether two names lead to one file. The
 * comparison asks the file system first, then compares resolved paths, and falls back on the plain
 * spelling when resolving fails.
 */
#include "io/FileName.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

std::string FileName::quoted(const std::string& name) {
    std::string text = "'";
    text += printable(name);
    text += '\'';
    return text;
}

std::string FileName::printable(std::string_view name) {
    std::string text;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative and pass
        // for control characters; unsigned, they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\r')
            text += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else
            text += c;
    }
    return text;
}

std::string FileName::withoutFolders(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FileName::same(const std::string& first, const std::string& second) {
    struct stat a, b;
    const int firstError = stat(first.c_str(), &a) == 0 ? 0 : errno;
    const int secondError = stat(second.c_str(), &b) == 0 ? 0 : errno;
    // Device and inode together identify a file, so two hard links count as the same.
    if (firstError == 0 && secondError == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // A file that exists and a name that leads to none are not one file.
    if ((firstError == 0 && secondError == ENOENT) || (firstError == ENOENT && secondError == 0))
        return false;
    // Reached when neither name exists or a stat failed for another reason. weakly_canonical
    // accepts missing parts, so "./new.txt" and "new.txt" match before the file is created.
    std::error_code error;
    const auto canonicalFirst =
        std::filesystem::weakly_canonical(std::filesystem::absolute(first, error), error);
    if (error)
        return first == second;
    const auto canonicalSecond =
        std::filesystem::weakly_canonical(std::filesystem::absolute(second, error), error);
    return error ? first == second : canonicalFirst == canonicalSecond;
}
