#pragma once

#include "cli/options/CliOptions.h"

#include <cstdio>
#include <optional>
#include <string>

// The options of wshrink-cli: parsing, conversion of the numbers and the help text.
class CommandLine {
public:
    // The options, or nothing when --help or --version was asked for and has been printed to out.
    // Throws CliError (status 2) for every usage error.
    static std::optional<CliOptions> parse(int argc, const char* const* argv, std::FILE* out);

    // The conversions of the option values, for the options declared elsewhere: the whole text
    // as a decimal integer, or as a finite number; CliError (status 2) naming the option else.
    static int integerValue(const char* option, const std::string& text);
    static double numberValue(const char* option, const std::string& text);
};
