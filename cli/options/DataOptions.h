#pragma once

#include "cli/options/CliOptions.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// The options for data beyond sample files: tables, sound files, several inputs, precision.
struct DataOptions {
    std::string format = "auto", delimiter, missing = "error", precision, jobs = "0", channel;
    std::vector<std::string> columns;
    bool header = false, noHeader = false, decimalComma = false;
    const CLI::Option *delimiterGiven = nullptr, *precisionGiven = nullptr, *channelGiven = nullptr;

    // Adds the options to app, to be stored in data.
    static void declare(CLI::App& app, DataOptions& data);
    // The help's sections on tables, sound files and several files.
    static const char* footer();
    // Stores them in options, whose other fields are set; throws CliError (status 2) for values
    // that make no sense, alone or with the other options.
    static void convert(const DataOptions& data, CliOptions& options);
};
