#pragma once

#include <span>

// How far a signal lies from a clean reference: the root mean squared error and the
// signal-to-noise ratio 10 log10(sum reference^2 / sum (signal - reference)^2) in decibels, over
// the samples both have (the shorter length).
struct SignalComparison {
    double rmse = 0.0;
    double snrDecibels = 0.0; // +infinity when the signal equals the reference

    static SignalComparison of(std::span<const double> signal, std::span<const double> reference);
};
