#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wshrink {

// Blind wavelet denoising of one signal: the noise level and the thresholds come from the data.
//
// The signal y = f + e, e white (or, with level-wise noise, coloured) Gaussian noise, goes
// through an orthonormal wavelet transform of J levels; each detail band j = 1 .. J (1 the finest)
// is shrunk by a rule that sees only the band, its noise deviation sigma_j and the signal length
// N; the approximation band stays as it is; the inverse transform gives the estimate of f.
// Every figure below is in the units of the decimated orthonormal transform, whatever transform
// runs, so that thresholds of different transforms compare.
//
// Noise      automatic  sigma_j = sigma, the least of the finest band's MAD and of its quietest
//                       sub-band and stretches (denoise/NoiseEstimate.h): robust to signal in
//                       part of that band; where the readings of bands 1 to 3 step up as
//                       coloured noise makes them, sigma_j = min(t_1 s_j(phi) / s_1(phi), t_j):
//                       s_j(phi) an AR(1) process's deviation in band j, phi fitted to bands
//                       1 to 3, t_j band j's least of MAD and quietest stretches; every
//                       sigma_j 1.2 times that where the finest band's quiet stretches have
//                       heavy tails (more than 0.5 % beyond 4 sigma)
//            mad        sigma_j = sigma = median |d_1| / 0.6745 over the finest band d_1
//            levelMad   sigma_j = median |d_j| / 0.6745 over band j itself
//            given      sigma_j = DenoiseOptions::levelSigmas[j - 1] where given, else
//                       DenoiseOptions::sigma
// Rules (threshold t_j for band j of n_j coefficients):
//            universal  t_j = sigma_j sqrt(2 log N)
//            minimax    t_j = sigma_j (0.3936 + 0.1829 log2 N) for N > 32, else 0
//            sure       t_j minimises Stein's unbiased risk of soft thresholding over
//                       [0, sigma_j sqrt(2 log n_j)]; a band too sparse for SURE to be reliable
//                       (mean of d^2/sigma_j^2 - 1 at most (log2 n_j)^1.5 / sqrt(n_j)) takes
//                       sigma_j sqrt(2 log n_j)
//            bayes      t_j = sigma_j^2 / sqrt(max(mean d_j^2 - sigma_j^2, 0)), max |d_j| if that
//                       is 0
//            block      NeighBlock: blocks of L0 = max(1, floor(log n_j / 2)) coefficients, each
//                       seen through a window of L0 + 2 max(1, floor(L0 / 2)) neighbours with
//                       energy S^2, are multiplied by (1 - 4.50524 L sigma_j^2 / S^2)+;
//                       t_j = sigma_j sqrt(4.50524) is reported
//            ebayes     empirical Bayes: prior (1 - w) delta_0 + w Laplace(a = 0.5) on the
//                       coefficients in sigma_j units, w by marginal maximum likelihood within
//                       [w(universal threshold), 1], posterior median; t_j is where that median
//                       starts to be non-zero
//            sureLet    SURE-LET (denoise/SureLet.h): theta(x) = b1 x (1 - e) + b2 x e,
//                       e = exp(-x^2 / (12 sigma_j^2)), b1 and b2 in [0, 1] fitted per band by
//                       Stein's unbiased risk; t_j = 0
//            automatic  the estimate of universal hard, sureLet and bayes soft whose Stein risk
//                       of the whole result (denoise/AutomaticDenoiser.h; on stretches of a long
//                       signal) is least, or the input itself where doing nothing has the least
//                       risk
// Functions  hard       x for |x| > t, else 0
//            soft       sign(x) (|x| - t) for |x| > t, else 0
//            garrote    x - t^2 / x for |x| > t, else 0
// Transforms shifts 1         the decimated transform with the boundary
//            shifts S > 1    cycle spinning: the mean over s = 0 .. S-1 of the decimated
//                            denoiser applied to y shifted cyclically by s, shifted back; every
//                            shift estimates its own noise and thresholds
//            allShifts       the stationary (undecimated) periodic transform: for N a multiple
//                            of 2^J and fixed thresholds, the mean of the decimated periodic
//                            denoiser over all N cyclic shifts; the noise and the rules read
//                            each band's shift-0 decimated coefficients (every 2^j-th, in
//                            decimated units), and the thresholds apply to all of it
//            With the symmetric boundary, shifts other than 1 run periodically on x followed by x
//            reversed (one period of its half-sample symmetric extension, 2N samples) and keep
//            the first N; the rules still count N samples, and a stationary band's statistics
//            (its degrees of freedom, SURE-LET's weights) read its first N coefficients, those
//            at the signal's own positions (the noise and the thresholds still read shift 0
//            over the period).
// Boundary   periodic   the signal taken as one period of a cyclic sequence; the last sample of
//                       an odd-length approximation is held aside from that level on
//            symmetric  half-sample symmetric extension (x[-1-n] = x[n], x[N+n] = x[N-1-n]),
//                       ceil((n + L - 1) / 2) coefficients per band: any length, exact
//                       reconstruction, no wrap-around across the ends
//
// Results are reproducible to the bit: every sum runs in a fixed order.

enum class DenoiseBoundary { periodic, symmetric };
enum class DenoiseRule { universal, sure, bayes, minimax, block, ebayes, sureLet, automatic };
enum class DenoiseThresholding { hard, soft, garrote };
enum class DenoiseNoise { mad, levelMad, given, automatic };

// The defaults are the blind denoiser's `auto`, chosen on the tune half of the quality
// benchmark's suites (bench/quality, README): the stationary transform with the symmetric
// boundary, sym6, as deep as the length allows, the rule and the noise estimate `automatic`.
struct DenoiseOptions {
    static constexpr int allShifts = 0;

    // haar, db1 .. db30, sym2 .. sym30, coif1 .. coif5.
    std::string wavelet = "sym6";
    // Number of detail levels J >= 1; none chooses it from N and the filter length.
    std::optional<int> levels;
    DenoiseBoundary boundary = DenoiseBoundary::symmetric;
    DenoiseRule rule = DenoiseRule::automatic;
    // None: the rule's own function (hard for universal, soft for sure, bayes and minimax, the
    // posterior median for ebayes, the block factor for block). Block, sureLet and automatic
    // take none other.
    std::optional<DenoiseThresholding> thresholding;
    DenoiseNoise noise = DenoiseNoise::automatic;
    double sigma = 0.0; // the noise deviation when noise is given: finite, >= 0
    // With noise given, the deviations of the first levels, the finest first, each finite and
    // >= 0, in place of sigma on those levels (coloured noise); the levels past the list take
    // sigma. Empty: sigma on every level.
    std::vector<double> levelSigmas;
    int shifts = allShifts; // allShifts, or S >= 1 (at most N)
    // A threshold given for every treated level, in the units of the orthonormal decimated
    // transform's coefficients (wavethresh's manual policy, waveslim's manual.thresh), applied
    // with the thresholding function (hard when none is given): the rule then chooses nothing
    // and must be automatic or universal. Finite, >= 0.
    std::optional<double> threshold;
    // The detail levels that are shrunk, first to last (1 the finest, at most J); the others
    // are kept as they are. None: every level.
    std::optional<std::pair<int, int>> treatLevels;
    // Thresholds of single levels, the first entry level 1 (the finest), each in the units of
    // `threshold`, taking the place of the rule's (or of `threshold`) on its level with the same
    // thresholding function; an empty entry, and a level past the list, keep the rule's. Only
    // for rules that threshold (not block, sureLet, ebayes's posterior median or the automatic
    // rule without a threshold); every entry finite and >= 0, at most J entries, none for a
    // level outside treatLevels. Empty: the rule's thresholds everywhere.
    std::vector<std::optional<double>> levelThresholds;
};

struct DenoiseResult {
    std::vector<double> samples;   // the estimate, as long as the input
    int levels = 0;                // J as run
    std::vector<double> sigma;     // sigma_j, j = 1 .. J (index 0 the finest)
    std::vector<double> threshold; // t_j, j = 1 .. J; with cycle spinning those of shift 0
    // Per level, the sum of f'(x) over the band's coefficients in decimated units (its degrees
    // of freedom, as Stein's risk counts them); NaN for block and the posterior median.
    std::vector<double> degrees;
    std::string choice; // the automatic rule: what it chose and the risks it compared
    std::string noise;  // the automatic noise estimate: where sigma came from, how reliable
    // The automatic noise estimate's doubt that the user should hear of (coloured noise that it
    // cannot tell from a rough signal), or empty.
    std::string caution;
};

// Denoises samples (at least 2, all finite). Throws DenoiseOptionError (a std::invalid_argument,
// denoise/DenoiseOptionError.h) with a message naming the option for an unknown wavelet, levels
// < 1 or above maxDenoiseLevels, shifts < 0 or above N, a given sigma or threshold that is
// negative or not finite, a threshold with a rule other than automatic or universal, treated
// levels that are no range within 1 .. J, block, sureLet or automatic with a thresholding
// function, level thresholds refused as levelThresholds says; std::invalid_argument for samples
// that are too few or not finite. std::bad_alloc passes through.
DenoiseResult denoise(std::span<const double> samples, const DenoiseOptions& options);
// The same, in the caller's workspace (denoise/DenoiseWorkspace.h): its buffers, kept from call to
// call, and its threads; the same bits for every thread count. The overload above runs on one
// thread in a workspace that each calling thread keeps for its calls.
class DenoiseWorkspace;
DenoiseResult denoise(std::span<const double> samples, const DenoiseOptions& options,
                      DenoiseWorkspace& workspace);

// The shifts for n samples that front ends run: options.shifts, or allShifts where that asks for
// n or more. Cycle spinning costs a decimated denoiser per shift, so n of them on a long signal
// run for hours where the stationary transform, the mean over all n cyclic shifts with shift 0's
// thresholds, takes a moment; denoise itself runs S = n literally.
int practicalShifts(std::size_t n, const DenoiseOptions& options);

// The checks of denoise() that need no samples, for a front end to make before it reads any:
// throws DenoiseOptionError for an unknown wavelet, levels < 1, shifts < 0, a given sigma or
// threshold that is negative or not finite, a threshold with a rule other than automatic or
// universal, treated levels that are no range from 1, block, sureLet or automatic with a
// thresholding function, level thresholds that are negative or not finite or given to a rule
// that does not threshold.
void checkDenoiseOptions(const DenoiseOptions& options);

// The deepest J the options allow for a signal of n samples: the largest J whose last split
// still reads at least as many samples as the filter has taps, n / 2^(J-1) >= L, and 1 at least.
// Throws std::invalid_argument for an unknown wavelet.
int maxDenoiseLevels(std::size_t n, const DenoiseOptions& options);

// The J chosen when options.levels is none: maxDenoiseLevels, at most autoDenoiseDepthLimit.
constexpr int autoDenoiseDepthLimit = 12;
int autoDenoiseLevels(std::size_t n, const DenoiseOptions& options);

// Every wavelet name denoise accepts, in the order of the list above.
std::vector<std::string> denoiseWaveletNames();

// Names as the command line and the bindings spell them ("periodic", "level-mad", ...), and the
// reverse; the parsers throw std::invalid_argument listing the accepted names.
std::string_view nameOf(DenoiseBoundary boundary);
std::string_view nameOf(DenoiseRule rule);
std::string_view nameOf(DenoiseThresholding thresholding);
std::string_view nameOf(DenoiseNoise noise); // "mad", "level-mad", "given", "auto"
DenoiseBoundary parseDenoiseBoundary(std::string_view name);
DenoiseRule parseDenoiseRule(std::string_view name);
DenoiseThresholding parseDenoiseThresholding(std::string_view name);

// What shrinks the bands under the options: "hard", "soft", "garrote", "posterior median"
// (ebayes without a thresholding function), "block factor", "SURE-LET" or, for the automatic
// rule, "chosen by risk".
std::string_view shrinkageName(const DenoiseOptions& options);

} // namespace wshrink
