#pragma once

#include "denoise/Denoise.h"
#include "filters/WaveletFilter.h"

#include <span>
#include <string>
#include <vector>

namespace wshrink {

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
//   local    the 10 % quantile of the MADs of d_1's b blocks of 32 (between the order
//            statistics of ranks floor(0.1 (b - 1)) and the next, linearly), over 0.76, that
//            quantile's mean for pure white noise (simulated); none for b < 8
//
// Each reading is taken where it lies below its gate times mad: 0.9 at most, and 3 standard
// deviations of the reading on pure white noise below 1 (0.82 / sqrt(m) for packet, 0.385 /
// sqrt(b) for local), which its sampling error alone rarely reaches; of two below their gates,
// the one further below. Else sigma = mad. (Gates chosen on the tune half of bench/quality's
// suites.) ratio = sigma / mad: 1 where the
// whole band reads as noise; well below 1 where a part of it (a time span, a frequency range)
// holds signal, the estimate then coming from the quietest part. Where the signal fills every part
// of d_1 no reading can tell it from noise, and sigma is over-estimated.
//
// Coloured noise: coarserRatio is the quietest part (the least of the three readings, ungated)
// of the level-2 band d_2 over that of d_1; 1 where d_2 has fewer than 64 coefficients. White
// noise gives about 1 (0.92 to 1.10 on the synthetic suite's tune half); AR(1) noise with
// phi = 0.8 above 1.3 in 97 % of the real suite's tune half, so does a signal rough at both
// finest scales (about a quarter of its white-noise cases). maybeColoured() cannot tell the two.
//
// Coloured noise, modelled: with t_j = min(MAD, local) of band d_j (a time reading: colour within
// a band lowers the packet reading, not these), where t_2 > 1.5 t_1 and t_3 > 1.3 t_2 and d_3 has
// at least 64 coefficients, the noise is taken as AR(1), x_i = phi x_{i-1} + e_i, whose level
// deviations s_j(phi) (unit variance, autoregressiveDeviations) grow level by level and level off
// at sqrt((1 + phi) / (1 - phi)). A rough signal with white noise rarely steps up twice (its
// roughness sits at one scale; a random walk steps up like phi = 0.6 at high SNR, mostly below the
// first gate); AR(1) noise with phi = 0.8 steps 1.64 and 1.79. phi in
// [0, 0.85], on a grid of 0.0085, minimises
//   sum_{j=2,3} q_j + 1 / q_j - 2,   q_j = (t_j / t_1) / (s_j(phi) / s_1(phi))
// (about sum log(q_j)^2, in divisions alone, which round the same on every machine),
// then comes down, a grid step at a time, until t_1 s_j(phi) / s_1(phi) lies below the local
// reading of every deeper band that has one (its quietest stretches hold at least the noise), or
// below its MAD times 1 + 2.33 / sqrt(m) where it has 16 <= m coefficients but too few blocks (a
// chirp sweeping through the second and third bands of a short record steps up like AR(1) noise
// and leaves the deep bands to the white noise).
// Level j's deviation is min(t_1 s_j(phi) / s_1(phi), t_j): the model carries the noise into the
// deep bands, where signal fills the readings, and a reading below the model bounds it. sigma is
// then level 1's; levelSigmas holds every level's (empty where the noise is taken as white).
// (Gates, the smallest d_3 and the bound on phi chosen on the tune half of bench/quality's real
// suite.) A short rough series can still step up like AR(1) noise and then loses signal in its
// deep bands: description() says that the estimate rests on the three finest bands.
//
// Heavy tails: tailShare is the share of the coefficients of d_1's quieter half of blocks of 32
// (MAD at most the blocks' median MAD) beyond 4 times sigma or the block's own MAD, whichever is
// larger. Gaussian noise leaves about 0.01 % there, Student-t(3) noise about 2 %; a signal that
// fills a block raises its MAD and mostly leaves the quieter half. Above 0.5 % the noise is
// heavy-tailed: its MAD reads the body and not the outliers (for t(3) the deviation is 1.53 times
// the MAD's reading), which universal thresholds and SURE-LET would keep as signal, and sigma
// (and every level's deviation) is taken 1.2 times the reading. (Share and factor chosen on the
// tune half of bench/quality's real suite.)
struct NoiseEstimate {
    enum class Source { mad, packet, local, coloured };

    static constexpr double colouredRatio = 1.3;
    static constexpr double heavyTailShare = 0.005;
    static constexpr double heavyTailFactor = 1.2;

    double sigma = 0.0;
    double mad = 0.0;
    Source source = Source::mad;
    double coarserRatio = 1.0;
    // The share of the finest band's quiet stretches beyond 4 sigma, sigma read before the
    // factor.
    double tailShare = 0.0;
    std::vector<double> levelSigmas; // levels 1 .. J, the finest first; empty for white noise
    double phi = 0.0;                // the AR(1) model's, 0 for white noise

    double ratio() const { return mad > 0.0 ? sigma / mad : 1.0; }
    bool maybeColoured() const { return coarserRatio > colouredRatio; }
    bool heavyTailed() const { return tailShare > heavyTailShare; }

    // At least 2 finite samples (denoise checks them first); levels: the J that the denoiser
    // runs, which the samples allow (maxDenoiseLevels), below 3 for no coloured model.
    static NoiseEstimate of(std::span<const double> samples, const WaveletFilter& filter,
                            DenoiseBoundary boundary, int levels = 1);
    // The deviations of the decimated detail levels 1 .. levels of AR(1) noise with
    // coefficient phi in [0, 1) and unit variance, exact for the filter (no edges): 1 each for
    // phi = 0.
    static std::vector<double> autoregressiveDeviations(double phi, const WaveletFilter& filter,
                                                        int levels);
    static const char* nameOf(Source source);
    // For DenoiseResult::noise: sigma, where it came from and how reliable it is.
    std::string description() const;
    // For DenoiseResult::caution: the doubt of coloured noise that the estimate took as white,
    // or empty.
    std::string caution() const;

private:
    // finest: the finest band's time reading, min(MAD, local).
    void fitColouredModel(const std::vector<std::vector<double>>& detail,
                          const WaveletFilter& filter, int levels, double finest);
};

} // namespace wshrink
