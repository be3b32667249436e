#pragma once

#include "series/WSeries.h"

#include <optional>
#include <string>

// Writes the result with the engine's own writer and turns its failure report into an error.
class ResultFile {
public:
    // Writes series to the named file, or to standard output when there is no name. Throws
    // CliError (status 1) when the writer reports a failure; a file that did not exist before is
    // then removed again, and an existing one keeps its old contents.
    static void write(WSeries& series, const std::optional<std::string>& name);
};
