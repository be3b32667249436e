#pragma once

#include "denoise/Denoise.h"
#include "io/FileFormat.h"
#include "io/Precision.h"

#include <optional>
#include <string>
#include <vector>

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
    std::optional<wshrink::DenoiseOptions> denoise; // the blind denoiser instead of the shrinkage
    bool verbose = false;                           // the denoiser's estimates on standard error
    bool quiet = false;                             // no progress, no warnings: errors alone
    int threads = 0; // --threads: those that denoise one signal; 0: one per core

    // Every INPUT; with more than one, output names the directory the results go to.
    std::vector<std::string> inputs;
    // Each INPUT into the directory output under its own name: several of them, or one named
    // INPUT with -o an existing directory (and neither --compare nor --plot).
    bool intoDirectory = false;
    std::optional<FileFormat::Kind> format; // none: by the name and the contents
    std::optional<int> channel;             // of a sound file, from 1; none: every channel
    std::optional<char> delimiter;          // as CellText::split takes it
    std::optional<bool> header;
    bool decimalComma = false; // --decimal-comma
    std::vector<std::string> columns;
    bool interpolate = false;           // --missing interpolate
    std::optional<Precision> precision; // none: each format's own
    int jobs = 0;                       // 0: one per core
};
