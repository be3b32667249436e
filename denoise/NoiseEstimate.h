#pragma once

#include "denoise/Denoise.h"
#include "filters/WaveletFilter.h"

#include <span>

// The noise deviation of a signal from its finest detail band d_1 (one level of the decimated
// transform with the given boundary), robust to signal in part of that band. White noise puts
// the same deviation sigma into every part of d_1, in time and in frequency; signal adds to
// some parts. So three readings, each >= sigma up to sampling error where the noise is white:
//
//   mad      median |d_1| / 0.6745 over the whole band
//   packet   the least MAD of the four sub-bands of d_1 split twice more (periodic, same filter),
//            each of m coefficients, over 1 - 1.2 / sqrt(m): 1.2 / sqrt(m) is the standard
//            deviation of one MAD, about 1.166 / sqrt(m), times 1.03, the expected least of four
//            standard normals; none where m < 32
//   local    the 10 % quantile (rank floor(0.1 (b - 1)) of b) of the MADs of d_1's blocks of 32,
//            over 0.76, that quantile's mean for pure white noise (simulated); none for b < 8
//
// sigma is the lesser of packet and local where that is below 0.9 mad, else mad: below that
// gate the sampling error of the two readings rarely reaches on white noise alone (the gate
// was chosen on the tune half of bench/quality's suites). ratio = sigma / mad: 1 where the
// whole band reads as noise; well below 1 where a part of it (a time span, a frequency range)
// holds signal, the estimate then coming from the quietest part. Where the signal fills every part
// of d_1 no reading can tell it from noise, and sigma is over-estimated.
struct NoiseEstimate {
    enum class Source { mad, packet, local };

    double sigma = 0.0;
    double mad = 0.0;
    Source source = Source::mad;

    double ratio() const { return mad > 0.0 ? sigma / mad : 1.0; }

    // At least 2 finite samples (denoise checks them first).
    static NoiseEstimate of(std::span<const double> samples, const WaveletFilter& filter,
                            DenoiseBoundary boundary);
    static const char* nameOf(Source source);
};
