#pragma once

#include "series/WSeries.h"

#include <memory>
#include <optional>
#include <string>

// Reads a sample file into a new series, and refuses files that cannot serve as a signal.
class SignalFile {
public:
    // With samples, the series has that many samples as the window's open makes it (one for a
    // count of 0 or less), the first numbers of the file in index order and 0.0 where the file
    // ran out. Without, it holds every number up to the first text that is no number. "-" reads
    // standard input. Throws CliError (status 1) for a file that cannot be read or holds no number.
    static std::unique_ptr<WSeries> read(const std::string& name, std::optional<int> samples);
    // The name as messages give it: quoted, or "standard input" for "-".
    static std::string describe(const std::string& name);
};
