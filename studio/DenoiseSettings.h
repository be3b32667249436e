#pragma once

#include "denoise/Denoise.h"

#include <optional>
#include <string>
#include <vector>

// The denoiser window's choices, each either left to `auto` (none: the denoiser's own default)
// or set by the user. Kept apart from DenoiseOptions so that the equivalent command line names
// only what the user chose, and follows the denoiser's defaults wherever they were left alone.
struct DenoiseSettings {
    std::optional<std::string> wavelet;
    std::optional<int> levels;
    std::optional<wshrink::DenoiseBoundary> boundary;
    std::optional<int> shifts; // DenoiseOptions::allShifts or S >= 1
    std::optional<wshrink::DenoiseRule> rule;
    std::optional<wshrink::DenoiseThresholding> thresholding;
    std::optional<wshrink::DenoiseNoise> noise;
    double sigma = 0.0; // the deviation when noise is DenoiseNoise::given
    // One threshold for every level treated, in place of the rule's (which is then not applied);
    // and the levels treated, first to last (1 the finest).
    std::optional<double> threshold;
    std::optional<std::pair<int, int>> treatLevels;
    // Thresholds of single levels, level 1 first, in place of the rule's (none: the rule's).
    std::vector<std::optional<double>> levelThresholds;

    bool operator==(const DenoiseSettings&) const = default;

    // The options denoise() runs with: the defaults with the choices made put over them.
    wshrink::DenoiseOptions options() const;

    // wshrink-cli's arguments for the choices: --denoise, then one option per choice made, in
    // the order of the command's help (--wavelet, --levels, --boundary, --rule, --thresholding,
    // --noise, --shifts, --threshold, --treat-levels, --level-thresholds with an empty entry
    // for a level left to the rule); no --rule beside a threshold, which takes
    // its place. A given deviation or threshold is written in the fewest digits that read back as
    // the same double.
    std::vector<std::string> arguments() const;

    // A one-line summary for lists: "auto" when nothing was chosen, else the choices, e.g.
    // "wavelet sym8, rule sure".
    std::string summary() const;
};
