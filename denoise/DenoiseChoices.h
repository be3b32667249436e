#pragma once

#include <string_view>
#include <vector>

// The denoiser's options that take a fixed set of names, each name once, in the order the help
// texts list them (the default first where it is one): the command line's help is built from
// them, and a test checks the Python module's docstring and stub and the README's table against
// them. The names themselves are the parsers' (nameOf in denoise/Denoise.h).
struct DenoiseChoice {
    std::string_view option; // "rule", "boundary", "thresholding", "noise"
    std::vector<std::string_view> names;
    bool alsoNumber; // a number is taken too (noise: a given deviation)
};

const std::vector<DenoiseChoice>& denoiseChoices();
// The choice of that option; throws std::out_of_range for another.
const DenoiseChoice& denoiseChoice(std::string_view option);
