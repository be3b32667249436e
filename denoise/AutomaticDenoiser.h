#pragma once

#include "denoise/Denoise.h"
#include "denoise/DenoiseWorkspace.h"
#include "denoise/NoiseEstimate.h"

#include <span>

namespace wshrink {

// The blind denoiser's automatic choices, both made from the noisy signal y alone (N samples).
//
// Noise: denoiseWithNoiseEstimate runs the options with the given deviation sigma of the
// estimate (denoise/NoiseEstimate.h) and says in DenoiseResult::noise where it came from; an
// estimate that is no finite number (samples near the largest double) throws
// std::invalid_argument, as input the denoiser cannot take.
//
// Rule: denoiseAutomatically runs candidates with the options' transform and noise, universal
// hard thresholding (best where the signal is sparse in the wavelets: few large coefficients),
// SURE-LET (best where it is textured: many middling ones) and BayesShrink soft thresholding (in
// between: a threshold per band from its energy), and keeps the one whose Stein risk of the whole
// estimate f is least, against doing nothing at all. With the default wavelet (sym6)
// and depth, universal hard also runs with sym4 and sym8 at sym6's depth (where they allow it):
// the least risk of the three stands for universal hard. (An explicit sym6 is the default too.)
//
//   R(f) = sum (f_i - y_i)^2 + sum_j sigma_j^2 (2 D_j - n_j) + sigma_J^2 n_J
//
// with n_j = N 2^-j coefficients in band j and D_j their degrees of freedom (sum f'(x),
// DenoiseResult::degrees), the approximation's n_J = N 2^-J kept as they are. This is Stein's
// unbiased estimate of sum (f_i - clean_i)^2 for white noise and a translation-invariant
// transform (the stationary one: each of its coefficients carries 2^-j of a decimated one). The
// input itself has R = sum_j sigma_j^2 n_j + sigma_J^2 n_J; where no candidate's risk is
// below that, the input is returned unchanged. SURE-LET's risk adds 4 sigma_j^2 for each of its
// 2 J fitted weights: its own risk is the minimum it was fitted to, which is optimistic, and the
// factor 4 (twice the 2 sigma^2 a least-squares fit gains per weight on average) was chosen on
// the tune half of bench/quality's suites. DenoiseResult::choice names the choice, its wavelet
// and each rule's least risk as a share of the input's.
//
// A long signal (past 4 x 16384 samples, the noise given, the stationary transform) is not run
// whole by every candidate: the risks are those of 4 stretches of 16384 samples spread evenly
// over it, each denoised within a window of 4096 more samples on either side (with the whole
// signal's noise and universal threshold, at most 9 levels deep, where every candidate reaches)
// and counted on the stretch alone (its change, and the window's other terms in the stretch's
// share). Only the chosen candidate then runs on the whole signal, or none where the input wins.
// The stretches run on the workspace's threads; their risks add up in a fixed order.
// Both run in the caller's workspace.
DenoiseResult denoiseWithNoiseEstimate(std::span<const double> samples,
                                       const DenoiseOptions& options, const NoiseEstimate& estimate,
                                       DenoiseWorkspace& workspace);
DenoiseResult denoiseAutomatically(std::span<const double> samples, const DenoiseOptions& options,
                                   DenoiseWorkspace& workspace);

} // namespace wshrink
