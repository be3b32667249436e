#pragma once

#include "transform/FilterBankTransform.h"

#include <span>
#include <string_view>
#include <vector>

namespace wshrink {
class WorkerPool;
} // namespace wshrink

// The multilevel decomposition of PyWavelets' wavedec / waverec with mode "periodization", over
// the engine's periodic filter bank (FilterBankTransform) of any wavelet that WaveletFilter names.
//
// A level splits a signal of n samples into ceil(n / 2) approximation and as many detail
// coefficients; an odd n is first made even by repeating its last sample. Bands are listed as
// PyWavelets lists them: the approximation of the deepest level, then the detail bands from the
// deepest level to the first. Reconstruction of a level gives twice as many samples as its
// bands hold; an approximation one longer than the detail band beside it (a padded level) loses
// its last coefficient first.
//
// Each level runs from the approximation before it into arrays of its own, the bands straight
// into theirs; a pool shares each level's blocks of outputs out, with the same bits for any thread
// count. Every level that the engine's step can take needs at least 2 * order samples after
// padding: deeper requests are refused, not wrapped around more than once. The coefficients are
// the engine's, summed in its order (those of WaveFWT's steps, to the bit), so they match
// PyWavelets to rounding (and to the difference of the two filter tables).
class PeriodicDecomposition {
public:
    // Throws std::invalid_argument naming the wavelet when it is unknown.
    explicit PeriodicDecomposition(std::string_view wavelet);
    ~PeriodicDecomposition();
    PeriodicDecomposition(const PeriodicDecomposition&) = delete;
    PeriodicDecomposition& operator=(const PeriodicDecomposition&) = delete;

    int taps() const;
    // PyWavelets' default depth for n samples: the largest J with (taps - 1) * 2^J <= n.
    int usualLevels(long long n) const;
    // The deepest decomposition of n samples that every level's step can take.
    int deepestLevels(long long n) const;
    // The band lengths of a decomposition of n samples into levels levels, in list order.
    static std::vector<int> bandLengths(int n, int levels);

    // Fills bands (bandLengths(n, bands.size() - 1) long each) with the decomposition of x.
    // Precondition: bands.size() - 1 <= deepestLevels(n). Returns whether every coefficient is
    // finite: where one is not, either x holds a NaN or an infinity or a sum overflowed.
    bool decompose(const double* x, int n, std::span<double* const> bands,
                   wshrink::WorkerPool* pool = nullptr);

    // The length of the signal that bands of these lengths rebuild, or -1 when the lengths do not
    // fit together (each approximation as long as its detail band, or one longer) or a level
    // would be too short for the step.
    long long rebuiltLength(std::span<const int> lengths) const;
    // Rebuilds into out (rebuiltLength(lengths) samples); bands[k] holds lengths[k] coefficients.
    // Returns whether every coefficient it read was finite (the bands', and the approximations
    // that it rebuilt on the way, which only overflow can make infinite).
    bool reconstruct(std::span<const double* const> bands, std::span<const int> lengths,
                     double* out, wshrink::WorkerPool* pool = nullptr);

private:
    wshrink::FilterBankTransform transform;
    // Kept from call to call: the approximations between the levels, and an odd signal padded to
    // even.
    std::vector<double> approximations[2];
    std::vector<double> padded;
};
