#pragma once

#include "cli/options/CliOptions.h"

// Every INPUT into the directory of -o, under its own name, on several threads (-j, one per core
// by default). A file that fails is reported on standard error, one line, and the others go on;
// a progress line is drawn on standard error when that is a terminal.
class BatchRun {
public:
    // The exit status: 0 when every file was written, 1 otherwise.
    static int run(const CliOptions& options);
};
