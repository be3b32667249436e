#pragma once

#include "denoise/Denoise.h"
#include "denoise/EmpiricalBayes.h"
#include "denoise/SureLet.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace wshrink {

class WorkerPool;

// The rule of the options fitted to one detail band, then applied to it.
//
// The estimate reads the band in the units of the decimated orthonormal transform; the band that
// is shrunk may be in other units (the stationary transform's level j is 2^(-j/2) of them), given
// as scale, with `phases` interleaved decimated sequences for the block rule. A band with
// sigma = 0 has no noise to remove and is left as it is, threshold 0. SURE-LET fits its weights
// to every value that is shrunk (denoise/SureLet.h).
class BandShrinker {
public:
    // level: j, 1 the finest, whose threshold the options may give (levelThresholds).
    BandShrinker(const DenoiseOptions& options, int level, std::span<const double> band,
                 double sigma, std::size_t signalLength, std::size_t count);

    double threshold() const { return t; } // in the estimate's units

    // Reads the whole band that is to be shrunk, in one pass and in order: SURE-LET's weights,
    // and for every pointwise function the divergence sum f'(x) over the band's values, the
    // estimate's degrees of freedom (hard counts its jumps at +-t as t times the density of |x|
    // there, read as the values within t +- sigma / 2); NaN for block and the posterior median.
    // Called once before shrink, which may then run on parts of the band. Hard and soft count
    // values, so the pool's threads may count parts of the band (same result on any thread count).
    void fit(std::span<const double> band, double scale, WorkerPool* pool = nullptr);
    double degrees() const { return freedom; }

    // fit() for a band of `size` values that comes in parts (a long signal's band is never whole
    // in memory), then finishFit: the same result as fit() over the whole band. Where the fit is
    // a count (hard and soft with noise), countPart counts a part, on any thread and in any
    // order, and finishFit takes the parts' counts added; otherwise fitPart takes each part
    // in index order, `first` the index of its first value, and finishFit takes no counts.
    struct Counts {
        std::size_t above = 0, nearCut = 0;
    };
    bool fitCounts() const;
    Counts countPart(std::span<const double> part, double scale) const;
    void fitPart(std::span<const double> part, std::size_t first, std::size_t size, double scale);
    void finishFit(const Counts& counted, std::size_t size, double scale);

    void shrink(std::span<double> band, double scale, std::size_t phases) const;
    // Where the fit is a count: countPart(part) and shrink(part) in one pass over it.
    Counts countAndShrink(std::span<double> part, double scale) const;

    // The thresholding function of a rule given none: hard for universal, soft for the others.
    static DenoiseThresholding ownFunction(DenoiseRule rule);

private:
    bool manual; // the threshold was given
    DenoiseRule rule;
    DenoiseThresholding function;
    bool posteriorMedian; // ebayes without a thresholding function
    double sigma;
    std::size_t count;
    double t = 0.0;
    std::optional<EmpiricalBayes> model;
    std::optional<SureLet> let;
    double freedom = 0.0;
    // What fitPart gathers: garrote's divergence, in index order; SURE-LET's sampled values.
    double partDivergence = 0.0;
    std::vector<double> sampled;
};

} // namespace wshrink
