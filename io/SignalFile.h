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
    // ran out; reading stops after them. Without, it holds every number up to the first text that
    // is no number. "-" reads standard input as a stream, from where it stands. The file is opened
    // once. bytesPerSample is what the whole run needs per sample, checked against the memory
    // available before the series grows. Throws CliError (status 1) for a file that cannot be
    // read, holds no number or a number beyond the range of a double, or does not fit into memory.
    static std::unique_ptr<WSeries> read(const std::string& name, std::optional<int> samples,
                                         double bytesPerSample);
    // The name as messages give it: quoted and escaped, or "standard input" for "-".
    static std::string describe(const std::string& name);
};
