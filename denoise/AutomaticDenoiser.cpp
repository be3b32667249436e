#include "denoise/AutomaticDenoiser.h"

#include "denoise/FormattedNumber.h"
#include "denoise/ThresholdRules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace wshrink {

namespace {

constexpr double penaltyPerWeight = 4.0;
constexpr double weightsPerBand = 2.0;
// The universal candidate's other wavelets beside the default sym6: shorter for edges and bumps,
// longer for chirps and smooth parts (chosen on the tune half of bench/quality's suites).
constexpr const char* neighbourWavelets[] = {"sym4", "sym8"};

// A long signal's candidates are compared on stretches of it: stretchCount of stretchLength
// samples each, spread evenly from its first sample to its last, each denoised within a window
// of stretchMargin more samples on either side (fewer at the signal's ends), so that the window's
// own ends, which the whole signal does not have, weigh little on the stretch's risk; at most
// stretchLevels deep, as the deeper levels, whose filters reach across much of a window, cost
// several times as much as the finer ones there and moved no choice. (Chosen on long signals of
// the tune half of bench/quality's suites against the choice on the whole.)
constexpr std::size_t stretchLength = 1 << 14;
constexpr std::size_t stretchCount = 4;
constexpr std::size_t stretchMargin = 1 << 12;
constexpr std::size_t windowLength = stretchLength + 2 * stretchMargin;
constexpr int stretchLevels = 9;

// One way of denoising that the rule may choose, and what its risk adds to Stein's.
struct Candidate {
    std::string rule; // as the choice names it: "universal hard", "SURE-LET", "BayesShrink soft"
    DenoiseOptions options;
    bool fitsWeights = false; // SURE-LET: its risk pays for the weights it fitted
    // BayesShrink: its thresholds come from each whole band's energy, which a stretch's band does
    // not show (a smooth stretch's would remove all of it), so it is left out on stretches.
    bool thresholdsFromBands = false;
};

// The risks are taken in units of the largest sigma_j, so that they neither overflow nor
// underflow for samples near the ends of the double range.
double largestSigma(const DenoiseResult& result) {
    double largest = 0.0;
    for (const double sigma : result.sigma)
        largest = std::max(largest, sigma);
    return largest;
}

// sum_j sigma_j^2 n_j + sigma_J^2 n_J: the risk of the input itself.
double inputRisk(const std::vector<double>& sigmas, std::size_t n, double unit) {
    const auto size = static_cast<double>(n);
    double risk = 0.0;
    for (std::size_t j = 0; j < sigmas.size(); ++j) {
        const double sigma = sigmas[j] / unit;
        risk += sigma * sigma * std::ldexp(size, -static_cast<int>(j + 1));
    }
    const double last = sigmas.back() / unit;
    return risk + last * last * std::ldexp(size, -static_cast<int>(sigmas.size()));
}

// sum (f_i - y_i)^2 over the samples from first, count of them.
double change(std::span<const double> y, const DenoiseResult& result, double unit,
              std::size_t first, std::size_t count) {
    double energy = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        const double step = result.samples[i] / unit - y[i] / unit;
        energy += step * step;
    }
    return energy;
}

// Stein's risk with the change given: change + sum_j sigma_j^2 (2 D_j - n_j) + sigma_J^2 n_J
// for n samples, then SURE-LET's penalty for its fitted weights, added in that order.
double steinRisk(double change, const Candidate& candidate, const DenoiseResult& result,
                 std::size_t n, double unit) {
    const auto size = static_cast<double>(n);
    double risk = change;
    for (std::size_t j = 0; j < result.sigma.size(); ++j) {
        const double count = std::ldexp(size, -static_cast<int>(j + 1));
        const double sigma = result.sigma[j] / unit;
        risk += sigma * sigma * (2.0 * result.degrees[j] - count);
    }
    const double last = result.sigma.back() / unit;
    risk += last * last * std::ldexp(size, -static_cast<int>(result.sigma.size()));
    if (!candidate.fitsWeights)
        return risk;
    double penalty = 0.0;
    for (const double sigma : result.sigma)
        penalty += penaltyPerWeight * weightsPerBand * (sigma / unit) * (sigma / unit);
    return risk + penalty;
}

double candidateRisk(std::span<const double> y, const Candidate& candidate,
                     const DenoiseResult& result, double unit) {
    return steinRisk(change(y, result, unit, 0, y.size()), candidate, result, y.size(), unit);
}

// The risk of a window's estimate on its stretch of stretchLength samples from `first`: the
// change there, and the window's other terms in the stretch's share of the window, as the bands
// do not say where their degrees of freedom lie.
double stretchRisk(std::span<const double> window, std::size_t first, const Candidate& candidate,
                   const DenoiseResult& result, double unit) {
    return change(window, result, unit, first, stretchLength) +
           steinRisk(0.0, candidate, result, window.size(), unit) *
               static_cast<double>(stretchLength) / static_cast<double>(window.size());
}

// Universal hard with the options' wavelet (and with the default wavelet and depth its
// neighbours at that depth, where the length allows them), SURE-LET, then BayesShrink soft.
std::vector<Candidate> candidatesFor(std::size_t n, const DenoiseOptions& options) {
    DenoiseOptions hard = options;
    hard.rule = DenoiseRule::universal;
    hard.thresholding = DenoiseThresholding::hard;
    std::vector<Candidate> candidates = {{"universal hard", hard}};
    if (options.wavelet == DenoiseOptions{}.wavelet && !options.levels) {
        const int levels = autoDenoiseLevels(n, options);
        for (const char* neighbour : neighbourWavelets) {
            DenoiseOptions alternative = hard;
            alternative.wavelet = neighbour;
            alternative.levels = levels;
            if (maxDenoiseLevels(n, alternative) >= levels)
                candidates.push_back({"universal hard", alternative});
        }
    }
    DenoiseOptions let = options;
    let.rule = DenoiseRule::sureLet;
    let.thresholding.reset();
    candidates.push_back({"SURE-LET", let, true});
    DenoiseOptions bayes = options;
    bayes.rule = DenoiseRule::bayes;
    bayes.thresholding = DenoiseThresholding::soft;
    candidates.push_back({"BayesShrink soft", bayes, false, true});
    return candidates;
}

// What the choice names: the candidate's rule and wavelet.
std::string named(const Candidate& candidate) {
    return candidate.rule + ", " + candidate.options.wavelet;
}

// A signal without noise keeps the first candidate's result, universal hard.
std::string withoutNoise(const std::vector<Candidate>& candidates) {
    return named(candidates.front()) + " (no noise to remove)";
}

// What the risks were, for DenoiseResult::choice: each rule's least, as a share of the input's.
std::string riskText(const std::vector<Candidate>& candidates, const std::vector<double>& risks,
                     double none, const std::string& where) {
    std::string text = " (Stein risk" + where + " as a share of the input's:";
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const auto sameRule = [&](const Candidate& other) {
            return other.rule == candidates[k].rule;
        };
        const auto before = candidates.begin() + static_cast<std::ptrdiff_t>(k);
        if (std::find_if(candidates.begin(), before, sameRule) != before)
            continue;
        double least = risks[k];
        for (std::size_t other = k + 1; other < candidates.size(); ++other)
            if (sameRule(candidates[other]))
                least = std::min(least, risks[other]);
        text += " " + candidates[k].rule + " " + formattedNumber("%.4f", least / none) + ",";
    }
    return text + " the input 1)";
}

// The input as the result: its samples unchanged, the transform's depth and noise kept.
DenoiseResult unchanged(std::span<const double> samples, int levels, std::vector<double> sigma) {
    DenoiseResult result;
    result.samples.assign(samples.begin(), samples.end());
    result.levels = levels;
    result.sigma = std::move(sigma);
    result.threshold.assign(static_cast<std::size_t>(levels), 0.0);
    result.degrees.assign(static_cast<std::size_t>(levels), 0.0);
    return result;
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

namespace {

// Every candidate run on the whole signal; the least risk's result is kept.
DenoiseResult chooseOnTheWhole(std::span<const double> samples,
                               const std::vector<Candidate>& candidates,
                               DenoiseWorkspace& workspace) {
    DenoiseResult best = denoise(samples, candidates.front().options, workspace);
    const double unit = largestSigma(best);
    if (!(unit > 0.0)) {
        best.choice = withoutNoise(candidates);
        return best;
    }
    const std::vector<double> sigma = best.sigma;
    const double none = inputRisk(sigma, samples.size(), unit);
    std::vector<double> risks = {candidateRisk(samples, candidates.front(), best, unit)};
    std::size_t chosen = 0;
    for (std::size_t k = 1; k < candidates.size(); ++k) {
        DenoiseResult tried = denoise(samples, candidates[k].options, workspace);
        risks.push_back(candidateRisk(samples, candidates[k], tried, unit));
        if (risks[k] < risks[chosen]) {
            best = std::move(tried);
            chosen = k;
        }
    }
    const std::string risksText = riskText(candidates, risks, none, "");
    if (!(risks[chosen] < none)) {
        const int levels = best.levels;
        best = unchanged(samples, levels, sigma);
        best.choice = "the input, unchanged" + risksText;
        return best;
    }
    best.choice = named(candidates[chosen]) + risksText;
    return best;
}

// sigma_j of the given noise, j = 1 .. levels.
std::vector<double> levelDeviations(const DenoiseOptions& options, int levels) {
    std::vector<double> sigmas(static_cast<std::size_t>(levels), options.sigma);
    std::copy_n(options.levelSigmas.begin(), std::min(options.levelSigmas.size(), sigmas.size()),
                sigmas.begin());
    return sigmas;
}

// The depth of the stretches' windows: that of the whole signal, at most stretchLevels, and
// what every candidate reaches on a window.
int windowLevels(const std::vector<Candidate>& candidates, int levels) {
    levels = std::min(levels, stretchLevels);
    for (const Candidate& candidate : candidates)
        levels = std::min(levels, maxDenoiseLevels(windowLength, candidate.options));
    return levels;
}

// Candidates compared on stretches, then the chosen one run on the whole signal: the noise is
// given, the universal thresholds are the whole signal's, the depth what windowLevels allows. The
// stretches run on the workspace's threads, one each, each in a workspace its thread keeps for
// windows; their risks add up in a fixed order.
DenoiseResult chooseOnStretches(std::span<const double> samples,
                                const std::vector<Candidate>& candidates, int levels, int depth,
                                DenoiseWorkspace& workspace) {
    const std::size_t n = samples.size();
    const std::vector<double> sigmas = levelDeviations(candidates.front().options, levels);
    const double sigma = *std::max_element(sigmas.begin(), sigmas.end());
    if (!(sigma > 0.0)) {
        DenoiseResult result = denoise(samples, candidates.front().options, workspace);
        result.choice = withoutNoise(candidates);
        return result;
    }
    std::vector<DenoiseOptions> onStretch;
    for (const Candidate& candidate : candidates) {
        DenoiseOptions stretched = candidate.options;
        stretched.levels = depth;
        const auto treated = [&](int level) {
            return !stretched.treatLevels || (level >= stretched.treatLevels->first &&
                                              level <= stretched.treatLevels->second);
        };
        for (int j = 0; j < depth && stretched.rule == DenoiseRule::universal; ++j)
            stretched.levelThresholds.push_back(treated(j + 1)
                                                    ? std::optional(ThresholdRules::universal(
                                                          sigmas[static_cast<std::size_t>(j)], n))
                                                    : std::nullopt);
        onStretch.push_back(stretched);
    }
    const std::size_t runs = candidates.size() * stretchCount;
    std::vector<double> stretchRisks(runs);
    const auto run = [&](int index) {
        const auto k = static_cast<std::size_t>(index) / stretchCount;
        const auto p = static_cast<std::size_t>(index) % stretchCount;
        const std::size_t first = (n - stretchLength) * p / (stretchCount - 1);
        const std::size_t from =
            std::min(first >= stretchMargin ? first - stretchMargin : 0, n - windowLength);
        const std::span<const double> window = samples.subspan(from, windowLength);
        // A workspace of the windows' own on each thread: the one that denoise(samples, options)
        // keeps per thread may be the caller's, whose whole-signal bands it would shrink.
        thread_local DenoiseWorkspace windowWorkspace;
        stretchRisks[static_cast<std::size_t>(index)] =
            stretchRisk(window, first - from, candidates[k],
                        denoise(window, onStretch[k], windowWorkspace), sigma);
    };
    if (WorkerPool* pool = workspace.pool())
        pool->run(static_cast<int>(runs), run);
    else
        for (std::size_t index = 0; index < runs; ++index)
            run(static_cast<int>(index));
    std::vector<double> risks(candidates.size(), 0.0);
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        for (std::size_t p = 0; p < stretchCount; ++p)
            risks[k] += stretchRisks[k * stretchCount + p];
        if (risks[k] < risks[chosen])
            chosen = k;
    }
    const double none = static_cast<double>(stretchCount) *
                        inputRisk(std::vector<double>(sigmas.begin(), sigmas.begin() + depth),
                                  stretchLength, sigma);
    const std::string risksText =
        riskText(candidates, risks, none,
                 " on " + std::to_string(stretchCount) + " stretches of " +
                     std::to_string(stretchLength) + " samples,");
    if (!(risks[chosen] < none)) {
        DenoiseResult result = unchanged(samples, levels, sigmas);
        result.choice = "the input, unchanged" + risksText;
        return result;
    }
    DenoiseResult result = denoise(samples, candidates[chosen].options, workspace);
    result.choice = named(candidates[chosen]) + risksText;
    return result;
}

} // namespace

DenoiseResult denoiseAutomatically(std::span<const double> samples, const DenoiseOptions& options,
                                   DenoiseWorkspace& workspace) {
    const std::vector<Candidate> candidates = candidatesFor(samples.size(), options);
    const int levels = options.levels.value_or(autoDenoiseLevels(samples.size(), options));
    const int depth = windowLevels(candidates, levels);
    const bool stretches = samples.size() > stretchLength * stretchCount &&
                           options.noise == DenoiseNoise::given &&
                           options.shifts == DenoiseOptions::allShifts &&
                           (!options.treatLevels || options.treatLevels->second <= depth);
    if (!stretches)
        return chooseOnTheWhole(samples, candidates, workspace);
    std::vector<Candidate> onStretches = candidates;
    std::erase_if(onStretches, [](const Candidate& c) { return c.thresholdsFromBands; });
    return chooseOnStretches(samples, onStretches, levels, depth, workspace);
}

} // namespace wshrink
