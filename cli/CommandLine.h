#pragma once

#include "cli/CliOptions.h"

#include <cstdio>
#include <optional>

// The options of wshrink-cli: parsing, conversion of the numbers and the help text.
class CommandLine {
public:
    // The options, or nothing when --help or --version was asked for and has been printed to out.
    // Throws CliError (status 2) for every usage error.
    static std::optional<CliOptions> parse(int argc, const char* const* argv, std::FILE* out);
};
