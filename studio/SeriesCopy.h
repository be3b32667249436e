#pragma once

#include "series/WSeries.h"

#include <memory>
#include <vector>

// The readers and writers of files hold their samples in WSeries; the window in vectors.
struct SeriesCopy {
    // What the window holds per sample of the signal it denoises: the signal, the denoised and
    // removed signals, the denoiser's work and a kept version.
    static constexpr double bytesPerSample = 6 * sizeof(double);

    static std::vector<double> toVector(const wshrink::WSeries& series);
    static std::unique_ptr<wshrink::WSeries> toSeries(const std::vector<double>& values);
};
