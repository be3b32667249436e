#pragma once

#include "series/WSeries.h"

#include <string>

// How far a signal lies from a reference of the same length: the root mean squared error and the
// signal-to-noise ratio in decibels, 10 log10(sum of reference^2 / sum of (signal - reference)^2).
class SignalMetrics {
public:
    SignalMetrics(const wshrink::WSeries& signal, const wshrink::WSeries& reference);

    double rmse() const { return rootMeanSquare; }
    // +infinity when the signal equals the reference.
    double snrDecibels() const { return decibels; }
    // "RMSE 3.162278e-01, SNR 10.00 dB", in the C locale's notation whatever the user's.
    std::string text() const;

private:
    double rootMeanSquare;
    double decibels;
};
