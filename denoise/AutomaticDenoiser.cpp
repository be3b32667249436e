#include "denoise/AutomaticDenoiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace wshrink {

namespace {

constexpr double penaltyPerWeight = 4.0;
constexpr double weightsPerBand = 2.0;
// The universal candidate's other wavelets beside the default sym6: shorter for edges and bumps,
// longer for chirps and smooth parts (chosen on the tune half of bench/quality's suites).
constexpr const char* neighbourWavelets[] = {"sym4", "sym8"};

// The risks are taken in units of the largest sigma_j, so that they neither overflow nor
// underflow for samples near the ends of the double range.
double largestSigma(const DenoiseResult& result) {
    double largest = 0.0;
    for (const double sigma : result.sigma)
        largest = std::max(largest, sigma);
    return largest;
}

// sum_j sigma_j^2 n_j + sigma_J^2 n_J: the risk of the input itself.
double inputRisk(const DenoiseResult& result, std::size_t n, double unit) {
    const auto size = static_cast<double>(n);
    double risk = 0.0;
    for (std::size_t j = 0; j < result.sigma.size(); ++j) {
        const double sigma = result.sigma[j] / unit;
        risk += sigma * sigma * std::ldexp(size, -static_cast<int>(j + 1));
    }
    const double last = result.sigma.back() / unit;
    return risk + last * last * std::ldexp(size, -static_cast<int>(result.sigma.size()));
}

double steinRisk(std::span<const double> y, const DenoiseResult& result, double unit) {
    const auto size = static_cast<double>(y.size());
    double risk = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double change = result.samples[i] / unit - y[i] / unit;
        risk += change * change;
    }
    for (std::size_t j = 0; j < result.sigma.size(); ++j) {
        const double count = std::ldexp(size, -static_cast<int>(j + 1));
        const double sigma = result.sigma[j] / unit;
        risk += sigma * sigma * (2.0 * result.degrees[j] - count);
    }
    const double last = result.sigma.back() / unit;
    return risk + last * last * std::ldexp(size, -static_cast<int>(result.sigma.size()));
}

double fittingPenalty(const DenoiseResult& result, double unit) {
    double penalty = 0.0;
    for (const double sigma : result.sigma)
        penalty += penaltyPerWeight * weightsPerBand * (sigma / unit) * (sigma / unit);
    return penalty;
}

std::string number(const char* format, double value) {
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

} // namespace

DenoiseResult denoiseWithNoiseEstimate(std::span<const double> samples,
                                       const DenoiseOptions& options, const NoiseEstimate& estimate,
                                       DenoiseWorkspace& workspace) {
    // Samples near the largest double overflow the estimate; it was given by no user, so the
    // failure is the input's, not an option's.
    if (!std::isfinite(estimate.sigma))
        throw std::invalid_argument("the noise estimate is not a finite number (the samples are "
                                    "too large for the arithmetic)");
    DenoiseOptions given = options;
    given.noise = DenoiseNoise::given;
    given.sigma = estimate.sigma;
    given.levelSigmas = estimate.levelSigmas;
    DenoiseResult result = denoise(samples, given, workspace);
    result.noise = estimate.description();
    result.caution = estimate.caution();
    return result;
}

DenoiseResult denoiseAutomatically(std::span<const double> samples, const DenoiseOptions& options,
                                   DenoiseWorkspace& workspace) {
    DenoiseOptions candidate = options;
    candidate.rule = DenoiseRule::universal;
    candidate.thresholding = DenoiseThresholding::hard;
    DenoiseResult hard = denoise(samples, candidate, workspace);
    candidate.rule = DenoiseRule::sureLet;
    candidate.thresholding.reset();
    DenoiseResult let = denoise(samples, candidate, workspace);

    const double unit = largestSigma(let);
    if (!(unit > 0.0)) {
        hard.choice = "universal hard, " + options.wavelet + " (no noise to remove)";
        return hard;
    }
    std::string hardWavelet = options.wavelet;
    double hardRisk = steinRisk(samples, hard, unit);
    if (options.wavelet == DenoiseOptions{}.wavelet && !options.levels) {
        for (const char* neighbour : neighbourWavelets) {
            DenoiseOptions alternative = options;
            alternative.rule = DenoiseRule::universal;
            alternative.thresholding = DenoiseThresholding::hard;
            alternative.wavelet = neighbour;
            alternative.levels = hard.levels;
            if (maxDenoiseLevels(samples.size(), alternative) < hard.levels)
                continue;
            DenoiseResult tried = denoise(samples, alternative, workspace);
            const double risk = steinRisk(samples, tried, unit);
            if (risk < hardRisk) {
                hard = std::move(tried);
                hardRisk = risk;
                hardWavelet = neighbour;
            }
        }
    }
    const double none = inputRisk(let, samples.size(), unit);
    const double letRisk = steinRisk(samples, let, unit) + fittingPenalty(let, unit);
    const std::string risks = " (Stein risk as a share of the input's: universal hard " +
                              number("%.4f", hardRisk / none) + ", SURE-LET " +
                              number("%.4f", letRisk / none) + ", the input 1)";
    if (hardRisk <= letRisk && hardRisk < none) {
        hard.choice = "universal hard, " + hardWavelet + risks;
        return hard;
    }
    if (letRisk < none) {
        let.choice = "SURE-LET, " + options.wavelet + risks;
        return let;
    }
    let.samples.assign(samples.begin(), samples.end());
    let.threshold.assign(let.threshold.size(), 0.0);
    let.degrees.assign(let.degrees.size(), 0.0);
    let.choice = "the input, unchanged" + risks;
    return let;
}

} // namespace wshrink
