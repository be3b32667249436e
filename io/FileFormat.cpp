/*
 * Judges a file's kind and a table's delimiter from the name alone, without opening the file. Both
 * public methods share one helper for the lower-cased suffix, so they agree on what counts as one.
 */
#include "io/FileFormat.h"

#include <cctype>

namespace {

// The suffix after the last full stop of the name without its folders, in lower case; empty
// for none.
std::string suffixOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A full stop in a folder's name does not count: in "run.csv/data" it precedes the slash, so
    // the suffix is empty and namedBy() answers text.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string suffix = path.substr(dot + 1);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix;
}

} // namespace

std::optional<FileFormat::Named> FileFormat::namedBy(const std::string& path) {
    const std::string suffix = suffixOf(path);
    if (suffix.empty() || suffix == "txt")
        return Named::text;
    if (suffix == "csv" || suffix == "tsv")
        return Named::table;
    if (suffix == "wav" || suffix == "flac" || suffix == "ogg" || suffix == "oga")
        return Named::audio;
    return std::nullopt;
}

char FileFormat::delimiterNamedBy(const std::string& path) {
    const std::string suffix = suffixOf(path);
    return suffix == "csv" ? ',' : suffix == "tsv" ? '\t' : 0;
}
