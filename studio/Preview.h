#pragma once

#include "denoise/Denoise.h"
#include "studio/DenoiseSettings.h"

#include <memory>
#include <string>
#include <vector>

// One run of the denoiser on the loaded signal: the settings it ran with, the options they made,
// what came out and what was taken away (noisy minus denoised). A run that failed has an error
// and no samples.
struct Preview {
    DenoiseSettings settings;
    wshrink::DenoiseOptions options;
    wshrink::DenoiseResult result;
    std::vector<double> removed;
    std::string error;
    double milliseconds = 0.0; // the run's time on its thread

    bool failed() const { return !error.empty(); }

    // Runs the denoiser; an error the denoiser reports becomes the preview's error.
    static std::shared_ptr<const Preview> run(const std::vector<double>& samples,
                                              const DenoiseSettings& settings);
};
