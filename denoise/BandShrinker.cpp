#include "denoise/BandShrinker.h"

#include "denoise/NeighBlock.h"
#include "denoise/SureLet.h"
#include "denoise/ThresholdFunction.h"
#include "denoise/ThresholdRules.h"
#include "parallel/RangeParts.h"
#include "transform/MaskedSelect.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace wshrink {

namespace {

// How many |x| exceed cut, and how many lie within `half` of it (counts add up exactly in any
// order, so parts of a band may be counted apart); with Shrink, each value is then thresholded
// (soft or hard) in the same pass. Two values at a time in the vector unit without a branch
// (whether |x| > cut is a coin toss near the cut), then the last one on its own; the compares,
// subtractions and sign copies are the scalar ones, lane by lane, so counts and values are too.
template <bool Shrink, typename Value>
BandShrinker::Counts countAroundCut(std::span<Value> part, double cut, double half, bool soft) {
    using Pair = MaskedSelect::Pair;
    using Mask = MaskedSelect::Mask;
    const Mask sign = Mask{} + std::numeric_limits<long long>::min();
    Mask above{}, nearCut{}; // -1 in a lane for each value counted there
    std::size_t i = 0;
    for (; i + 2 <= part.size(); i += 2) {
        Pair x;
        std::memcpy(&x, part.data() + i, sizeof x);
        const Pair magnitude = MaskedSelect::magnitude(x);
        const Mask kept = magnitude > cut;
        const Pair excess = magnitude - cut;
        above += kept;
        nearCut += MaskedSelect::magnitude(excess) <= half;
        if constexpr (Shrink) {
            // Where kept, the excess is positive: its bits with x's sign are copysign(excess, x).
            const Pair signedExcess = reinterpret_cast<Pair>(reinterpret_cast<Mask>(excess) |
                                                             (reinterpret_cast<Mask>(x) & sign));
            const Pair y = MaskedSelect::where(kept, soft ? signedExcess : x);
            std::memcpy(part.data() + i, &y, sizeof y);
        }
    }
    BandShrinker::Counts counts{static_cast<std::size_t>(-(above[0] + above[1])),
                                static_cast<std::size_t>(-(nearCut[0] + nearCut[1]))};
    for (; i < part.size(); ++i) {
        const double magnitude = std::fabs(part[i]);
        const bool kept = magnitude > cut;
        counts.above += kept ? 1 : 0;
        counts.nearCut += std::fabs(magnitude - cut) <= half ? 1 : 0;
        if constexpr (Shrink)
            part[i] = !kept ? 0.0 : soft ? std::copysign(magnitude - cut, part[i]) : part[i];
    }
    return counts;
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

bool BandShrinker::fitCounts() const {
    return sigma != 0.0 && rule != DenoiseRule::block && !posteriorMedian &&
           rule != DenoiseRule::sureLet && function != DenoiseThresholding::garrote;
}

BandShrinker::Counts BandShrinker::countPart(std::span<const double> part, double scale) const {
    return countAroundCut<false>(part, t * scale, 0.5 * (sigma * scale), false);
}

BandShrinker::Counts BandShrinker::countAndShrink(std::span<double> part, double scale) const {
    return countAroundCut<true>(part, t * scale, 0.5 * (sigma * scale),
                                function == DenoiseThresholding::soft);
}

void BandShrinker::fit(std::span<const double> band, double scale, WorkerPool* pool) {
    Counts counted;
    if (fitCounts()) {
        constexpr std::size_t leastPart = 1 << 15;
        const std::size_t parts = RangeParts::count(pool, band.size(), leastPart);
        std::vector<Counts> partCounts(parts);
        RangeParts::run(pool, band.size(), parts,
                        [&](std::size_t k, std::size_t first, std::size_t end) {
                            partCounts[k] = countPart(band.subspan(first, end - first), scale);
                        });
        for (const Counts& part : partCounts) {
            counted.above += part.above;
            counted.nearCut += part.nearCut;
        }
    } else {
        fitPart(band, 0, band.size(), scale);
    }
    finishFit(counted, band.size(), scale);
}

// Garrote's f' is a real sum, added in index order; SURE-LET reads every stride-th value.
void BandShrinker::fitPart(std::span<const double> part, std::size_t first, std::size_t size,
                           double scale) {
    if (sigma == 0.0)
        return;
    const double cut = t * scale;
    if (rule == DenoiseRule::sureLet) {
        const std::size_t stride = SureLet::stride(size);
        for (std::size_t i = (first + stride - 1) / stride * stride; i < first + part.size();
             i += stride)
            sampled.push_back(part[i - first]);
    } else if (function == DenoiseThresholding::garrote && rule != DenoiseRule::block &&
               !posteriorMedian) {
        for (const double x : part)
            if (std::fabs(x) > cut)
                partDivergence += 1.0 + cut * cut / (x * x);
    }
}

void BandShrinker::finishFit(const Counts& counted, std::size_t size, double scale) {
    if (sigma == 0.0) {
        // Without noise a given threshold's jumps have no density to be counted in.
        freedom = manual ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(size);
        return;
    }
    const double unit = sigma * scale;
    if (rule == DenoiseRule::block || posteriorMedian) {
        freedom = std::numeric_limits<double>::quiet_NaN();
    } else if (rule == DenoiseRule::sureLet) {
        let.emplace(sampled, unit, size);
        freedom = let->divergence();
        sampled = {};
    } else if (function == DenoiseThresholding::garrote) {
        freedom = partDivergence;
    } else {
        const auto degrees = static_cast<double>(counted.above);
        freedom = function == DenoiseThresholding::hard
                      ? degrees + t * scale * static_cast<double>(counted.nearCut) / unit
                      : degrees;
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
