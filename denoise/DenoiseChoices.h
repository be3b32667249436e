#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wshrink {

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

// The wavelet names (denoiseWaveletNames) as families: a name without a number alone ("haar"),
// else a prefix with its lowest and highest order ("db", 1, 30), in the names' order.
struct WaveletFamily {
    std::string prefix;
    int lowest = 0, highest = 0; // 0, 0 for a name without a number
};
std::vector<WaveletFamily> denoiseWaveletFamilies();
// The choice of that option; throws std::out_of_range for another.
const DenoiseChoice& denoiseChoice(std::string_view option);

} // namespace wshrink
