/*
 * Turns the user's choices into the three forms the program needs: options for a run, words for a
 * command line and a one-line summary. The last two are built from the same list of pairs, so they
 * agree on what was chosen and in which order. The options are filled separately, field by field,
 * so a new setting has to be added both there and in the list.
 */
#include "studio/DenoiseSettings.h"

#include <charconv>

using namespace wshrink;

namespace {

// The longest shortest form of a double takes 24 characters, as in -2.2250738585072014e-308, so
// the buffer cannot run out.
std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Dereferences noise unchecked: call it only when a noise choice is set.
std::string noiseName(const DenoiseSettings& settings) {
    switch (*settings.noise) {
    case DenoiseNoise::mad:
        return "mad";
    case DenoiseNoise::levelMad:
        return "level-mad";
    case DenoiseNoise::automatic:
        return "auto";
    case DenoiseNoise::given:
        break;
    }
    return shortest(settings.sigma);
}

std::string shiftsName(int shifts) {
    return shifts == DenoiseOptions::allShifts ? "all" : std::to_string(shifts);
}

// The position in the list tells the level, so unset entries still get their comma: none, 0.5,
// none becomes ",0.5,".
std::string levelList(const std::vector<std::optional<double>>& thresholds) {
    std::string text;
    for (std::size_t j = 0; j < thresholds.size(); ++j) {
        if (j > 0)
            text += ',';
        if (thresholds[j])
            text += shortest(*thresholds[j]);
    }
    return text;
}

// The choices made as (option, value) pairs, in the command's order.
std::vector<std::pair<const char*, std::string>> choices(const DenoiseSettings& s) {
    std::vector<std::pair<const char*, std::string>> out;
    if (s.wavelet)
        out.emplace_back("--wavelet", *s.wavelet);
    if (s.levels)
        out.emplace_back("--levels", std::to_string(*s.levels));
    if (s.boundary)
        out.emplace_back("--boundary", std::string(nameOf(*s.boundary)));
    if (s.rule && !s.threshold)
        out.emplace_back("--rule", std::string(nameOf(*s.rule)));
    if (s.thresholding)
        out.emplace_back("--thresholding", std::string(nameOf(*s.thresholding)));
    if (s.noise)
        out.emplace_back("--noise", noiseName(s));
    if (s.shifts)
        out.emplace_back("--shifts", shiftsName(*s.shifts));
    if (s.threshold)
        out.emplace_back("--threshold", shortest(*s.threshold));
    if (s.treatLevels)
        out.emplace_back("--treat-levels", std::to_string(s.treatLevels->first) + "-" +
                                               std::to_string(s.treatLevels->second));
    if (!s.levelThresholds.empty())
        out.emplace_back("--level-thresholds", levelList(s.levelThresholds));
    return out;
}

} // namespace

DenoiseOptions DenoiseSettings::options() const {
    DenoiseOptions o;
    if (wavelet)
        o.wavelet = *wavelet;
    o.levels = levels;
    o.boundary = boundary.value_or(o.boundary);
    o.shifts = shifts.value_or(o.shifts);
    // The same precedence as in choices(): beside a threshold a chosen rule is ignored, and the
    // default rule stays in the options.
    if (!threshold)
        o.rule = rule.value_or(o.rule);
    o.threshold = threshold;
    o.treatLevels = treatLevels;
    o.levelThresholds = levelThresholds;
    o.thresholding = thresholding;
    o.noise = noise.value_or(o.noise);
    if (o.noise == DenoiseNoise::given)
        o.sigma = sigma;
    return o;
}

std::vector<std::string> DenoiseSettings::arguments() const {
    std::vector<std::string> out{"--denoise"};
    for (const auto& [option, value] : choices(*this)) {
        out.emplace_back(option);
        out.push_back(value);
    }
    return out;
}

std::string DenoiseSettings::summary() const {
    std::string out;
    for (const auto& [option, value] : choices(*this)) {
        if (!out.empty())
            out += ", ";
        // Skips the two dashes, so "--rule" reads "rule".
        out += std::string(option + 2) + " " + value;
    }
    return out.empty() ? "auto" : out;
}
