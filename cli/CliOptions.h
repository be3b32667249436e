#pragma once

#include "denoise/Denoise.h"

#include <optional>
#include <string>

// What the command line asks for, converted and checked.
struct CliOptions {
    std::string input; // "-" for standard input
    std::optional<int> samples;
    int order = 8;
    int layers = 1;
    double parameter = 4.0;
    std::optional<std::string> output; // none: standard output
    std::optional<std::string> compare;
    std::optional<std::string> plot;
    std::string plotTitle; // none when empty
    struct Size {
        int width = 1200;
        int height = 430;
    } plotSize;
    std::optional<DenoiseOptions> denoise; // the blind denoiser instead of the shrinkage
    bool verbose = false;                  // the denoiser's estimates on standard error
};
