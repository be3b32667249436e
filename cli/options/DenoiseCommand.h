#pragma once

#include "cli/options/CliOptions.h"
#include "series/WSeries.h"

#include <CLI/CLI.hpp>

#include <string>

// The command line's blind denoiser: --denoise and its options, beside the shrinkage of -k, -l
// and -p.
class DenoiseCommand {
public:
    // The options as typed; a null option pointer's text was not given.
    struct Typed {
        bool denoise = false;
        bool verbose = false;
        std::string wavelet, levels, boundary, rule, thresholding, noise, shifts, threads,
            threshold, treatLevels, levelThresholds;
        const CLI::Option *waveletGiven, *levelsGiven, *boundaryGiven, *ruleGiven,
            *thresholdingGiven, *noiseGiven, *shiftsGiven, *threadsGiven, *thresholdGiven,
            *treatLevelsGiven, *levelThresholdsGiven;
    };

    static void declare(CLI::App& app, Typed& typed);
    // The help's section on the denoiser, to follow the other sections.
    static const char* footer();
    // Sets options.denoise when --denoise or any of its options was given (--threads alone
    // selects nothing), options.verbose and options.threads.
    // Throws CliError (status 2) for a value it cannot take, for -k, -l or -p together with the
    // denoiser, and for --verbose without it.
    static void convert(const CLI::App& app, const Typed& typed, CliOptions& options);

    // Denoises source into result (resized to the source's length) as options.denoise says,
    // with the estimates on standard error when options.verbose is set, on options.threads
    // threads (0: one per core, fewer for a short signal); --shifts of at least the source's
    // length runs all shifts (practicalShifts), with a warning on the diagnostic stream.
    // Throws CliError: status 2 for --levels beyond what the input allows, 1 for an input the
    // denoiser cannot take (fewer than 2 samples, a number that is not finite).
    static void run(const wshrink::WSeries& source, const CliOptions& options,
                    wshrink::WSeries& result);
};
