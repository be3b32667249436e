/*
 * Derives the threshold for one detail band at construction, then applies it to coefficients in
 * place. The constructor works in the estimate's units, and shrink multiplies by scale to reach
 * those of the band it is given. With sigma 0 both stop early, leaving t at 0 and model empty.
 */
#include "denoise/BandShrinker.h"

#include "denoise/NeighBlock.h"
#include "denoise/ThresholdFunction.h"
#include "denoise/ThresholdRules.h"

#include <cmath>

DenoiseThresholding BandShrinker::ownFunction(DenoiseRule rule) {
    return rule == DenoiseRule::universal ? DenoiseThresholding::hard : DenoiseThresholding::soft;
}

BandShrinker::BandShrinker(const DenoiseOptions& options, std::span<const double> band,
                           double noise, std::size_t signalLength, std::size_t bandCount)
    : rule(options.rule), function(options.thresholding.value_or(ownFunction(options.rule))),
      posteriorMedian(options.rule == DenoiseRule::ebayes && !options.thresholding), sigma(noise),
      count(bandCount) {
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
    }
}

void BandShrinker::shrink(std::span<double> band, double scale, std::size_t phases) const {
    // Past this point an ebayes rule has its model, and a nonzero scale makes unit a valid
    // divisor.
    if (sigma == 0.0)
        return;
    const double unit = sigma * scale;
    if (rule == DenoiseRule::block) {
        NeighBlock::shrink(band, phases, unit, count);
    } else if (posteriorMedian) {
        // The model sees coefficients in noise units: with sigma 4 and scale 0.5, x = 6 goes in as
        // 3 and the answer is doubled.
        for (double& x : band)
            x = unit * model->posteriorMedian(x / unit);
    } else {
        // Ebayes with an explicit function also comes here, using the model's threshold through t.
        const double cut = t * scale;
        for (double& x : band)
            x = thresholded(function, x, cut);
    }
}
