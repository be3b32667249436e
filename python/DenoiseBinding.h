#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// wshrink.denoise: the engine's blind denoiser over every signal along an axis of an array,
// the signals shared among threads without the GIL. Option values are named as on the command
// line; a value the denoiser refuses raises ValueError naming the option.
pybind11::object denoiseSignals(pybind11::handle x, const std::string& wavelet,
                                std::optional<long long> levels, const std::string& boundary,
                                const std::string& rule, std::optional<std::string> thresholding,
                                pybind11::handle noise, pybind11::handle shifts,
                                std::optional<double> givenThreshold,
                                std::optional<std::pair<int, int>> treatLevels,
                                std::vector<std::optional<double>> levelThresholds, int axis,
                                long long workers, bool returnInfo);
