#include "denoise/BandShrinker.h"

#include "denoise/NeighBlock.h"
#include "denoise/SureLet.h"
#include "denoise/ThresholdFunction.h"
#include "denoise/ThresholdRules.h"
#include "parallel/RangeParts.h"

#include <cmath>
#include <limits>
#include <vector>

namespace wshrink {

namespace {

// How many |x| exceed cut, and how many lie within half a unit of it. Counts add up exactly in
// any order, so parts of a band may be counted apart.
struct CutCounts {
    std::size_t above = 0, nearCut = 0;
};

CutCounts countAroundCut(std::span<const double> band, double cut, double unit) {
    CutCounts counts;
    for (const double x : band) {
        const double magnitude = std::fabs(x);
        counts.above += magnitude > cut ? 1 : 0;
        counts.nearCut += std::fabs(magnitude - cut) <= 0.5 * unit ? 1 : 0;
    }
    return counts;
}

// sum f'(x) over the band for a thresholding function at cut, unit the noise deviation. Hard and
// soft give counts (f' is 0 or 1), garrote a sum in index order.
double thresholdedDivergence(DenoiseThresholding function, std::span<const double> band, double cut,
                             double unit, WorkerPool* pool) {
    if (function == DenoiseThresholding::garrote) {
        double degrees = 0.0;
        for (const double x : band)
            if (std::fabs(x) > cut)
                degrees += 1.0 + cut * cut / (x * x);
        return degrees;
    }
    constexpr std::size_t leastPart = 1 << 15;
    const std::size_t parts = RangeParts::count(pool, band.size(), leastPart);
    std::vector<CutCounts> partCounts(parts);
    RangeParts::run(pool, band.size(), parts,
                    [&](std::size_t k, std::size_t first, std::size_t end) {
                        partCounts[k] = countAroundCut(band.subspan(first, end - first), cut, unit);
                    });
    CutCounts counts;
    for (const CutCounts& part : partCounts) {
        counts.above += part.above;
        counts.nearCut += part.nearCut;
    }
    const auto degrees = static_cast<double>(counts.above);
    return function == DenoiseThresholding::hard
               ? degrees + cut * static_cast<double>(counts.nearCut) / unit
               : degrees;
}

// The threshold the options give the level: its own entry, else the one for every level.
std::optional<double> givenThreshold(const DenoiseOptions& options, int level) {
    const auto j = static_cast<std::size_t>(level - 1);
    if (j < options.levelThresholds.size() && options.levelThresholds[j])
        return options.levelThresholds[j];
    return options.threshold;
}

} // namespace

DenoiseThresholding BandShrinker::ownFunction(DenoiseRule rule) {
    return rule == DenoiseRule::universal ? DenoiseThresholding::hard : DenoiseThresholding::soft;
}

// A level's given threshold keeps the function of the rule it stands in for.
BandShrinker::BandShrinker(const DenoiseOptions& options, int level, std::span<const double> band,
                           double noise, std::size_t signalLength, std::size_t bandCount)
    : manual(givenThreshold(options, level).has_value()),
      rule(manual ? DenoiseRule::universal : options.rule),
      function(options.thresholding.value_or(
          ownFunction(options.threshold ? DenoiseRule::universal : options.rule))),
      posteriorMedian(rule == DenoiseRule::ebayes && !options.thresholding), sigma(noise),
      count(bandCount) {
    if (manual) {
        t = *givenThreshold(options, level);
        return;
    }
    if (sigma == 0.0)
        return;
    switch (rule) {
    case DenoiseRule::universal:
        t = ThresholdRules::universal(sigma, signalLength);
        break;
    case DenoiseRule::minimax:
        t = ThresholdRules::minimax(sigma, signalLength);
        break;
    case DenoiseRule::sure:
        t = ThresholdRules::sure(band, sigma, count);
        break;
    case DenoiseRule::bayes:
        t = ThresholdRules::bayes(band, sigma);
        break;
    case DenoiseRule::block:
        t = sigma * std::sqrt(NeighBlock::lambda);
        break;
    case DenoiseRule::ebayes:
        model.emplace(band, sigma, count);
        t = sigma * model->threshold();
        break;
    case DenoiseRule::sureLet:
    case DenoiseRule::automatic:
        break;
    }
}

void BandShrinker::fit(std::span<const double> band, double scale, WorkerPool* pool) {
    if (sigma == 0.0) {
        // Without noise a given threshold's jumps have no density to be counted in.
        freedom =
            manual ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(band.size());
        return;
    }
    const double unit = sigma * scale;
    if (rule == DenoiseRule::block || posteriorMedian) {
        freedom = std::numeric_limits<double>::quiet_NaN();
    } else if (rule == DenoiseRule::sureLet) {
        let.emplace(band, unit);
        freedom = let->divergence();
    } else {
        freedom = thresholdedDivergence(function, band, t * scale, unit, pool);
    }
}

void BandShrinker::shrink(std::span<double> band, double scale, std::size_t phases) const {
    if (sigma == 0.0 && !manual)
        return;
    const double unit = sigma * scale;
    if (rule == DenoiseRule::block) {
        NeighBlock::shrink(band, phases, unit, count);
    } else if (posteriorMedian) {
        for (double& x : band)
            x = unit * model->posteriorMedian(x / unit);
    } else if (let) {
        let->shrink(band);
    } else {
        const double cut = t * scale;
        for (double& x : band)
            x = thresholded(function, x, cut);
    }
}

} // namespace wshrink
