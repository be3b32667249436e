#include "denoise/Denoise.h"

#include "denoise/AutomaticDenoiser.h"
#include "denoise/BandShrinker.h"
#include "denoise/DecimatedTransform.h"
#include "denoise/DenoiseOptionError.h"
#include "denoise/DenoiseWorkspace.h"
#include "denoise/FormattedNumber.h"
#include "denoise/NoiseEstimate.h"
#include "denoise/NoiseLevel.h"
#include "denoise/StationaryTransform.h"
#include "filters/WaveletFilter.h"
#include "parallel/RangeParts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>

namespace wshrink {

namespace {

// The lengths the transforms see: the signal's N, and N or 2N (the symmetric extension).
struct Lengths {
    std::size_t signal;
    std::size_t transform;
};

// 2^(-level/2): the stationary transform's level-j coefficients in units of the decimated ones.
double stationaryUnit(int level) {
    // The halving goes into the exponent, so only odd levels carry a rounded factor: level 3 gives
    // 0.7071 * 2^-1 = 0.3536.
    return std::ldexp(level % 2 ? std::numbers::sqrt2 / 2 : 1.0, -(level / 2));
}

// Shrinks a band; every rule but block shrinks each coefficient on its own, so the pool's threads
// take a part of the band each.
void shrinkBand(const BandShrinker& shrinker, const DenoiseOptions& options, std::span<double> band,
                double scale, std::size_t phases, WorkerPool* pool) {
    const std::size_t parts =
        options.rule == DenoiseRule::block ? 1 : RangeParts::count(pool, band.size(), 1 << 14);
    RangeParts::run(pool, band.size(), parts, [&](std::size_t, std::size_t first, std::size_t end) {
        shrinker.shrink(band.subspan(first, end - first), scale, phases);
    });
}

// The decimated band of shift 0 within a stationary band of `phases` interleaved ones, in the
// decimated units; each value on its own, so the pool's threads take a part each.
void takeShiftZero(std::span<const double> band, std::size_t phases, double scale,
                   std::vector<double>& shiftZero, WorkerPool* pool) {
    shiftZero.resize(band.empty() ? 0 : (band.size() + phases - 1) / phases);
    const std::size_t parts = RangeParts::count(pool, shiftZero.size(), 1 << 14);
    RangeParts::run(pool, shiftZero.size(), parts,
                    [&](std::size_t, std::size_t first, std::size_t end) {
                        for (std::size_t i = first; i < end; ++i)
                            shiftZero[i] = band[i * phases] / scale;
                    });
}

// sigma_j as the options take it from level j's estimate; finest holds the finest band's MAD
// once level 1 has been read.
double levelSigma(const DenoiseOptions& options, std::size_t j, std::span<const double> estimate,
                  double& finest, WorkerPool* pool) {
    if (options.noise == DenoiseNoise::mad && j == 0)
        finest = medianAbsoluteDeviation(estimate, pool);
    if (options.noise == DenoiseNoise::given)
        return j < options.levelSigmas.size() ? options.levelSigmas[j] : options.sigma;
    return options.noise == DenoiseNoise::levelMad ? medianAbsoluteDeviation(estimate, pool)
                                                   : finest;
}

// Level `level`'s rule, recording sigma_j and t_j; none for a level left out, which keeps every
// coefficient (its degrees are its count).
std::optional<BandShrinker> levelShrinker(const DenoiseOptions& options, int level,
                                          std::span<const double> estimate, double sigma,
                                          std::size_t signalLength, std::size_t count,
                                          DenoiseResult& result) {
    result.sigma.push_back(sigma);
    if (options.treatLevels &&
        (level < options.treatLevels->first || level > options.treatLevels->second)) {
        result.threshold.push_back(0.0);
        return std::nullopt;
    }
    BandShrinker shrinker(options, level, estimate, sigma, signalLength, count);
    result.threshold.push_back(shrinker.threshold());
    return shrinker;
}

// The degrees of freedom of a band of `count` decimated coefficients whose shrinker was fitted to
// `fitted` values of it; a level left out keeps every coefficient.
double levelDegrees(const std::optional<BandShrinker>& shrinker, std::size_t count,
                    std::size_t fitted) {
    return shrinker ? shrinker->degrees() * static_cast<double>(count) / static_cast<double>(fitted)
                    : static_cast<double>(count);
}

// Estimates and shrinks the detail bands in place, finest first, recording sigma_j and t_j. A
// stationary band j holds 2^j interleaved decimated bands in 2^(-j/2) of their units; its rules
// read the first of them, that of shift 0, rescaled, and its statistics (degrees, SURE-LET's
// weights) its first N coefficients, those of the signal's own positions.
// A stationary band is shrunk only where the inverse of the signal's samples reads it, the first
// N coefficients and the reach before them (StationaryTransform::inverse): the rest is never read.
// The block rule shrinks all of it, as its factors read their neighbours.
template <typename Band>
void shrinkDetails(std::vector<Band>& detail, bool stationary, const DenoiseOptions& options,
                   const Lengths& lengths, DenoiseResult& result, WorkerPool* pool, int taps = 0) {
    double finest = 0.0;
    std::vector<double> shiftZero;
    for (std::size_t j = 0; j < detail.size(); ++j) {
        const int level = static_cast<int>(j) + 1;
        const double scale = stationary ? stationaryUnit(level) : 1.0;
        const std::size_t phases =
            stationary ? std::min(std::size_t{1} << level, detail[j].size()) : 1;
        std::span<const double> estimate = detail[j];
        if (stationary) {
            takeShiftZero(detail[j], phases, scale, shiftZero, pool);
            estimate = shiftZero;
        }
        const double sigma = levelSigma(options, j, estimate, finest, pool);
        // The symmetric extension's bands hold each coefficient twice.
        const std::size_t count =
            std::max<std::size_t>(1, estimate.size() * lengths.signal / lengths.transform);
        std::optional<BandShrinker> shrinker =
            levelShrinker(options, level, estimate, sigma, lengths.signal, count, result);
        const std::span<double> band = detail[j];
        const std::span<double> fitted =
            stationary ? band.first(std::min(band.size(), lengths.signal)) : band;
        if (shrinker)
            shrinker->fit(fitted, scale, pool);
        result.degrees.push_back(levelDegrees(shrinker, count, fitted.size()));
        if (!shrinker)
            continue;
        const auto n = static_cast<long long>(band.size());
        const auto keep = static_cast<long long>(lengths.signal);
        const long long before = StationaryTransform::reach(level, taps, n);
        if (!stationary || options.rule == DenoiseRule::block || keep + before >= n) {
            shrinkBand(*shrinker, options, band, scale, phases, pool);
        } else {
            shrinkBand(*shrinker, options, band.first(static_cast<std::size_t>(keep)), scale,
                       phases, pool);
            shrinkBand(*shrinker, options, band.last(static_cast<std::size_t>(before)), scale,
                       phases, pool);
        }
    }
}

DenoiseResult decimated(std::span<const double> signal, const WaveletFilter& filter, int levels,
                        DenoiseBoundary boundary, const DenoiseOptions& options,
                        const Lengths& lengths, WorkerPool* pool) {
    DecimatedBands bands = DecimatedTransform::forward(signal, filter, levels, boundary, pool);
    DenoiseResult result;
    shrinkDetails(bands.detail, false, options, lengths, result, pool);
    result.samples = DecimatedTransform::inverse(bands, filter, boundary, pool);
    return result;
}

DenoiseResult stationary(std::span<const double> signal, const WaveletFilter& filter, int levels,
                         const DenoiseOptions& options, const Lengths& lengths,
                         DenoiseWorkspace& workspace) {
    StationaryBands& bands = workspace.bands;
    std::vector<double>& restored = workspace.restored;
    StationaryTransform::forward(signal, filter, levels, bands, workspace.pool());
    DenoiseResult result;
    shrinkDetails(bands.detail, true, options, lengths, result, workspace.pool(), filter.length());
    // The symmetric extension's second half is the mirror image: only the signal's part is
    // rebuilt and kept.
    StationaryTransform::inverse(bands, filter, restored, workspace.pool(),
                                 static_cast<long long>(lengths.signal));
    result.samples.assign(restored.begin(),
                          restored.begin() + static_cast<std::ptrdiff_t>(lengths.signal));
    return result;
}

// Whether the symmetric boundary's stationary denoiser computes only what the signal's outputs
// need (StationaryTransform::forwardWindow): where that is less than the period, 2 R_J < N, and
// no rule reads a band but the finest's shift 0 to choose its threshold (universal, minimax,
// SURE-LET or given thresholds, with a given noise deviation or the finest band's MAD). The
// results are those of the whole period's bands to the bit.
bool computesWindow(const DenoiseOptions& options, std::size_t n, int levels, int taps) {
    const DenoiseRule rule = options.threshold ? DenoiseRule::universal : options.rule;
    return (rule == DenoiseRule::universal || rule == DenoiseRule::minimax ||
            rule == DenoiseRule::sureLet) &&
           (options.noise == DenoiseNoise::given || options.noise == DenoiseNoise::mad) &&
           2 * StationaryTransform::reach(levels, taps, StationaryTransform::unbounded) <
               static_cast<long long>(n);
}

// A level of the symmetric stationary pass: its rule, and whether it shrinks each run of the band
// as the forward computes it (the rule's fit is a count that the runs make, or it was fitted in a
// first pass).
struct WindowLevel {
    double scale = 1.0;
    std::size_t phases = 1, count = 1;
    std::optional<BandShrinker> shrinker;
    bool shrunkWhileComputed = false;
    std::atomic<std::size_t> above{0}, nearCut{0};
};

// The finest band's shift 0 in decimated units, for the MAD.
std::vector<double> finestShiftZero(std::span<const double> signal, const WaveletFilter& filter,
                                    WorkerPool* pool) {
    std::vector<double> shiftZero;
    StationaryTransform::finestShiftZero(signal, filter, shiftZero, pool);
    const double scale = stationaryUnit(1);
    const std::size_t parts = RangeParts::count(pool, shiftZero.size(), 1 << 16);
    RangeParts::run(pool, shiftZero.size(), parts,
                    [&](std::size_t, std::size_t first, std::size_t end) {
                        for (std::size_t i = first; i < end; ++i)
                            shiftZero[i] /= scale;
                    });
    return shiftZero;
}

// The levels' rules, all known before the forward: sigma is given or the finest band's MAD.
std::vector<WindowLevel> windowLevels(std::span<const double> signal, const WaveletFilter& filter,
                                      int levels, const DenoiseOptions& options, WorkerPool* pool,
                                      DenoiseResult& result) {
    const std::size_t n = signal.size();
    std::vector<WindowLevel> plan(static_cast<std::size_t>(levels));
    const std::vector<double> shiftZero = options.noise == DenoiseNoise::mad
                                              ? finestShiftZero(signal, filter, pool)
                                              : std::vector<double>{};
    double finest = 0.0;
    for (std::size_t j = 0; j < plan.size(); ++j) {
        WindowLevel& level = plan[j];
        const int number = static_cast<int>(j) + 1;
        level.scale = stationaryUnit(number);
        level.phases = std::min(std::size_t{1} << number, 2 * n);
        // Half of the period's ceil(2N / phases) shift-0 coefficients, as shrinkDetails counts.
        level.count = std::max<std::size_t>(1, (2 * n + level.phases - 1) / level.phases / 2);
        const double sigma = levelSigma(options, j, shiftZero, finest, pool);
        level.shrinker = levelShrinker(options, number, {}, sigma, n, level.count, result);
        level.shrunkWhileComputed = level.shrinker && level.shrinker->fitCounts();
    }
    return plan;
}

// Outputs per window where every level's fit is a count: about 14 bands of 2^17 + R_J values
// stay in a core's second- and third-level caches (at 2^20 samples, sym6, 12 levels, one
// thread: 39.6 ms in place of 45.6 for one window).
constexpr std::size_t cachedWindowOutputs = std::size_t{1} << 17;

// The small windows' outputs for `threads` threads within `most` outputs of bands: 2^17 where
// that many run at once (a small window's bands hold about twice its outputs a level), else 2^16,
// so that twice as many fit (at 2^20 samples on 8 threads: 8.8 ms in place of 13.1).
std::size_t smallWindowOutputs(std::size_t most, int threads) {
    const auto held = most / (2 * cachedWindowOutputs);
    const std::size_t outputs =
        static_cast<std::size_t>(threads) > held ? cachedWindowOutputs / 2 : cachedWindowOutputs;
    return std::min(most, outputs);
}

// The windows of a long signal's pass: window k holds outputs [bound(k), bound(k + 1)).
struct Windows {
    std::size_t n, most, count;

    Windows(std::size_t samples, std::size_t outputs)
        : n(samples), most(outputs),
          count(samples > 2 * outputs ? (samples + outputs - 1) / outputs : 1) {}
    long long bound(std::size_t k) const { return static_cast<long long>(n * k / count); }
    std::size_t size(std::size_t k) const {
        return static_cast<std::size_t>(bound(k + 1) - bound(k));
    }
};

// Hands window k's kept values of band j (its last size(k), past the reach) to the level's fit.
void fitWindow(WindowLevel& level, const BandValues& band, const Windows& windows, std::size_t k) {
    level.shrinker->fitPart(std::span<const double>(band).last(windows.size(k)),
                            static_cast<std::size_t>(windows.bound(k)), windows.n, level.scale);
}

bool fittedInOrder(const WindowLevel& level) {
    return level.shrinker && !level.shrinker->fitCounts();
}

// A first pass of the forward alone over every window, for the levels whose fit is a real sum in
// index order (garrote, SURE-LET): they are then shrunk while the second pass computes them.
void fitInFirstPass(std::span<const double> signal, const WaveletFilter& filter,
                    std::vector<WindowLevel>& plan, const Windows& windows, StationaryBands& bands,
                    WorkerPool* pool) {
    const int levels = static_cast<int>(plan.size());
    for (std::size_t k = 0; k < windows.count; ++k) {
        StationaryTransform::forwardWindow(signal, filter, levels, windows.bound(k),
                                           windows.bound(k + 1), bands, pool);
        for (std::size_t j = 0; j < plan.size(); ++j)
            if (fittedInOrder(plan[j]))
                fitWindow(plan[j], bands.detail[j], windows, k);
    }
    for (WindowLevel& level : plan)
        if (fittedInOrder(level)) {
            level.shrinker->finishFit({}, windows.n, level.scale);
            level.shrunkWhileComputed = true;
        }
}

// What the forward does with each run of a band: the levels shrunk while computed shrink it, those
// whose fit is a count count its values past the reach R_j (the band's first R_j values lie before
// the window's outputs) in the same pass.
StationaryTransform::BandVisitor shrinkingRuns(std::vector<WindowLevel>& plan, int taps) {
    return [&plan, taps](int number, long long first, std::span<double> run) {
        WindowLevel& level = plan[static_cast<std::size_t>(number - 1)];
        if (!level.shrunkWhileComputed)
            return;
        if (!level.shrinker->fitCounts()) {
            level.shrinker->shrink(run, level.scale, level.phases);
            return;
        }
        const long long before =
            StationaryTransform::reach(number, taps, StationaryTransform::unbounded);
        const auto skip = static_cast<std::size_t>(
            std::clamp<long long>(before - first, 0, static_cast<long long>(run.size())));
        level.shrinker->shrink(run.first(skip), level.scale, level.phases);
        const BandShrinker::Counts counts =
            level.shrinker->countAndShrink(run.subspan(skip), level.scale);
        level.above += counts.above;
        level.nearCut += counts.nearCut;
    };
}

// The degrees of every level once its bands are shrunk.
void recordDegrees(std::vector<WindowLevel>& plan, std::size_t n, DenoiseResult& result) {
    for (WindowLevel& level : plan) {
        if (level.shrinker && level.shrinker->fitCounts())
            level.shrinker->finishFit({level.above, level.nearCut}, n, level.scale);
        result.degrees.push_back(levelDegrees(level.shrinker, level.count, n));
    }
}

// Every level fitted by a count: the pool's threads take the windows, each window on one thread
// in bands of its own (window k on thread k mod T), at most as many at once as hold the values
// of one window of workspace.windowOutputs (a small window's bands hold about 2^18 values a
// level). The counts add up exactly in any order.
DenoiseResult windowsOnThreads(std::span<const double> signal, const WaveletFilter& filter,
                               std::vector<WindowLevel>& plan, const Windows& windows,
                               DenoiseWorkspace& workspace, DenoiseResult& result) {
    const int levels = static_cast<int>(plan.size());
    const std::size_t held = std::max<std::size_t>(1, workspace.windowOutputs / (2 * windows.most));
    const auto concurrent = static_cast<int>(std::min<std::size_t>(
        {windows.count, static_cast<std::size_t>(workspace.threads()), held}));
    workspace.windowBands.resize(static_cast<std::size_t>(concurrent));
    const StationaryTransform::BandVisitor shrinkRun = shrinkingRuns(plan, filter.length());
    result.samples.resize(windows.n);
    workspace.pool()->run(concurrent, [&](int thread) {
        StationaryBands& bands = workspace.windowBands[static_cast<std::size_t>(thread)];
        for (auto k = static_cast<std::size_t>(thread); k < windows.count;
             k += static_cast<std::size_t>(concurrent)) {
            StationaryTransform::forwardWindow(signal, filter, levels, windows.bound(k),
                                               windows.bound(k + 1), bands, nullptr, &shrinkRun);
            StationaryTransform::inverseWindow(
                bands, filter,
                std::span<double>(result.samples)
                    .subspan(static_cast<std::size_t>(windows.bound(k)), windows.size(k)));
        }
    });
    recordDegrees(plan, windows.n, result);
    return std::move(result);
}

// The stationary denoiser of the symmetric boundary over the signal's own outputs, a window of
// them at a time on a long signal: each band computed where they read it, fitted on its first N
// coefficients and shrunk where it is kept, in the run just computed where it can be. A rule
// fitted on real sums (garrote, SURE-LET) over several windows reads its band in a first pass of
// the forward alone, in index order, so that every window count gives the same bits.
DenoiseResult stationaryWindow(std::span<const double> signal, const WaveletFilter& filter,
                               int levels, const DenoiseOptions& options,
                               DenoiseWorkspace& workspace) {
    WorkerPool* pool = workspace.pool();
    StationaryBands& bands = workspace.bands;
    const std::size_t n = signal.size();
    DenoiseResult result;
    std::vector<WindowLevel> plan = windowLevels(signal, filter, levels, options, pool, result);
    // Small windows stay in a core's caches, faster than one pass over the whole band though each
    // computes its reach again: one thread runs them in turn, threads each their own at once.
    // Rules fitted in index order take large windows, whose levels the threads share.
    const bool counted = std::none_of(plan.begin(), plan.end(), fittedInOrder);
    const std::size_t most = std::max<std::size_t>(1, workspace.windowOutputs);
    const Windows windows(n, counted ? smallWindowOutputs(most, workspace.threads()) : most);
    if (pool && counted && windows.count > 1)
        return windowsOnThreads(signal, filter, plan, windows, workspace, result);
    if (windows.count > 1 && std::any_of(plan.begin(), plan.end(), fittedInOrder))
        fitInFirstPass(signal, filter, plan, windows, bands, pool);
    const StationaryTransform::BandVisitor shrinkRun = shrinkingRuns(plan, filter.length());
    result.samples.resize(n);
    for (std::size_t k = 0; k < windows.count; ++k) {
        StationaryTransform::forwardWindow(signal, filter, levels, windows.bound(k),
                                           windows.bound(k + 1), bands, pool, &shrinkRun);
        // One window: the levels fitted on real sums, now that their bands are whole.
        for (std::size_t j = 0; j < plan.size(); ++j) {
            WindowLevel& level = plan[j];
            if (!level.shrinker || level.shrunkWhileComputed)
                continue;
            fitWindow(level, bands.detail[j], windows, k);
            level.shrinker->finishFit({}, n, level.scale);
            shrinkBand(*level.shrinker, options, bands.detail[j], level.scale, level.phases, pool);
        }
        StationaryTransform::inverseWindow(
            bands, filter,
            std::span<double>(result.samples)
                .subspan(static_cast<std::size_t>(windows.bound(k)), windows.size(k)),
            pool);
    }
    recordDegrees(plan, n, result);
    return result;
}

// The mean over shifts s = 0 .. S-1 of the periodic decimated denoiser of the signal shifted
// cyclically by s, shifted back, added in s order; the estimates are those of shift 0.
DenoiseResult cycleSpun(std::span<const double> signal, const WaveletFilter& filter, int levels,
                        int shifts, const DenoiseOptions& options, const Lengths& lengths,
                        WorkerPool* pool) {
    const std::size_t n = signal.size();
    std::vector<double> sum(n, 0.0), rotated(n);
    DenoiseResult first;
    for (int s = 0; s < shifts; ++s) {
        const auto shift = static_cast<std::size_t>(s);
        for (std::size_t i = 0; i < n; ++i)
            rotated[i] = signal[(i + shift) % n];
        DenoiseResult one =
            decimated(rotated, filter, levels, DenoiseBoundary::periodic, options, lengths, pool);
        for (std::size_t i = 0; i < n; ++i)
            sum[(i + shift) % n] += one.samples[i];
        if (s == 0)
            first = std::move(one);
    }
    for (double& x : sum)
        x /= static_cast<double>(shifts);
    first.samples = std::move(sum);
    return first;
}

// An unknown name is an option the denoiser cannot take.
WaveletFilter filterNamed(const std::string& name) {
    try {
        return WaveletFilter::named(name);
    } catch (const std::invalid_argument& error) {
        throw DenoiseOptionError(error.what());
    }
}

std::string number(double value) {
    return formattedNumber("%g", value);
}

void checkLevelThresholds(const DenoiseOptions& options) {
    for (std::size_t j = 0; j < options.levelThresholds.size(); ++j) {
        const std::optional<double>& t = options.levelThresholds[j];
        if (t && !(std::isfinite(*t) && *t >= 0))
            throw DenoiseOptionError("level-thresholds: level " + std::to_string(j + 1) + "'s " +
                                     number(*t) + " is not a finite number >= 0");
    }
    if (!options.levelThresholds.empty() && shrinkageName(options) != "hard" &&
        shrinkageName(options) != "soft" && shrinkageName(options) != "garrote")
        throw DenoiseOptionError("level-thresholds: the " + std::string(nameOf(options.rule)) +
                                 " rule's shrinkage (" + std::string(shrinkageName(options)) +
                                 ") has no threshold per level to replace");
}

// The level thresholds' checks that need the depth J.
void checkLevelThresholds(const DenoiseOptions& options, int levels) {
    const auto& given = options.levelThresholds;
    if (given.size() > static_cast<std::size_t>(levels))
        throw DenoiseOptionError("level-thresholds: " + std::to_string(given.size()) +
                                 " entries for the " + std::to_string(levels) +
                                 " levels of the transform");
    for (std::size_t j = 0; j < given.size() && options.treatLevels; ++j)
        if (given[j] && (static_cast<int>(j) + 1 < options.treatLevels->first ||
                         static_cast<int>(j) + 1 > options.treatLevels->second))
            throw DenoiseOptionError("level-thresholds: level " + std::to_string(j + 1) +
                                     " is not among the treated levels " +
                                     std::to_string(options.treatLevels->first) + "-" +
                                     std::to_string(options.treatLevels->second));
}

void check(std::span<const double> samples, const DenoiseOptions& options, int maxLevels) {
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(samples[i]))
            throw std::invalid_argument("sample " + std::to_string(i) + " is not a finite number");
    if (options.levels && (*options.levels < 1 || *options.levels > maxLevels))
        throw DenoiseOptionError("levels: " + std::to_string(*options.levels) +
                                 " is outside 1 .. " + std::to_string(maxLevels) + " for " +
                                 std::to_string(n) + " samples and " + options.wavelet);
    if (options.shifts < 0 || static_cast<std::size_t>(options.shifts) > n)
        throw DenoiseOptionError("shifts: " + std::to_string(options.shifts) + " is outside 1 .. " +
                                 std::to_string(n) + " (the number of samples), or all");
    checkDenoiseOptions(options);
}

template <typename Enum, std::size_t M>
Enum parseName(std::string_view name, const std::array<std::pair<std::string_view, Enum>, M>& names,
               const char* what) {
    std::string accepted;
    for (const auto& [text, value] : names) {
        if (text == name)
            return value;
        accepted += (accepted.empty() ? "" : ", ") + std::string(text);
    }
    throw DenoiseOptionError("unknown " + std::string(what) + " '" + std::string(name) + "' (" +
                             accepted + ")");
}

// The view points into a string literal and stays valid; a value without an entry gives an empty
// view, not an exception.
template <typename Enum, std::size_t M>
std::string_view nameIn(Enum value, const std::array<std::pair<std::string_view, Enum>, M>& names) {
    for (const auto& [text, entry] : names)
        if (entry == value)
            return text;
    return {};
}

constexpr std::array<std::pair<std::string_view, DenoiseBoundary>, 2> boundaryNames = {{
    {"periodic", DenoiseBoundary::periodic},
    {"symmetric", DenoiseBoundary::symmetric},
}};
constexpr std::array<std::pair<std::string_view, DenoiseRule>, 8> ruleNames = {{
    {"universal", DenoiseRule::universal},
    {"sure", DenoiseRule::sure},
    {"bayes", DenoiseRule::bayes},
    {"minimax", DenoiseRule::minimax},
    {"block", DenoiseRule::block},
    {"ebayes", DenoiseRule::ebayes},
    {"sure-let", DenoiseRule::sureLet},
    {"auto", DenoiseRule::automatic},
}};
constexpr std::array<std::pair<std::string_view, DenoiseNoise>, 4> noiseNames = {{
    {"mad", DenoiseNoise::mad},
    {"level-mad", DenoiseNoise::levelMad},
    {"given", DenoiseNoise::given},
    {"auto", DenoiseNoise::automatic},
}};
constexpr std::array<std::pair<std::string_view, DenoiseThresholding>, 3> thresholdingNames = {{
    {"hard", DenoiseThresholding::hard},
    {"soft", DenoiseThresholding::soft},
    {"garrote", DenoiseThresholding::garrote},
}};

} // namespace

void checkDenoiseOptions(const DenoiseOptions& options) {
    filterNamed(options.wavelet);
    if (options.levels && *options.levels < 1)
        throw DenoiseOptionError("levels: " + std::to_string(*options.levels) + " is below 1");
    if (options.shifts < 0)
        throw DenoiseOptionError("shifts: " + std::to_string(options.shifts) +
                                 " is below 1 (or all)");
    if (options.noise == DenoiseNoise::given &&
        !(std::isfinite(options.sigma) && options.sigma >= 0))
        throw DenoiseOptionError("noise: the given deviation " + number(options.sigma) +
                                 " is not a finite number >= 0");
    for (const double sigma : options.levelSigmas)
        if (options.noise == DenoiseNoise::given && !(std::isfinite(sigma) && sigma >= 0))
            throw DenoiseOptionError("noise: the given deviation " + number(sigma) +
                                     " of a level is not a finite number >= 0");
    if (options.threshold && !(std::isfinite(*options.threshold) && *options.threshold >= 0))
        throw DenoiseOptionError("threshold: " + number(*options.threshold) +
                                 " is not a finite number >= 0");
    if (options.threshold && options.rule != DenoiseRule::automatic &&
        options.rule != DenoiseRule::universal)
        throw DenoiseOptionError("threshold: a given threshold takes the place of the " +
                                 std::string(nameOf(options.rule)) + " rule; give no rule");
    if (options.treatLevels && (options.treatLevels->first < 1 ||
                                options.treatLevels->first > options.treatLevels->second))
        throw DenoiseOptionError("treat-levels: " + std::to_string(options.treatLevels->first) +
                                 "-" + std::to_string(options.treatLevels->second) +
                                 " is no range of levels from 1");
    checkLevelThresholds(options);
    if (options.rule == DenoiseRule::block && options.thresholding)
        throw DenoiseOptionError("thresholding: the block rule shrinks whole blocks and takes "
                                 "no thresholding function");
    if ((options.rule == DenoiseRule::sureLet ||
         (options.rule == DenoiseRule::automatic && !options.threshold)) &&
        options.thresholding)
        throw DenoiseOptionError("thresholding: the " + std::string(nameOf(options.rule)) +
                                 " rule chooses its own shrinkage and takes no thresholding "
                                 "function");
}

int maxDenoiseLevels(std::size_t n, const DenoiseOptions& options) {
    const auto taps = static_cast<std::size_t>(filterNamed(options.wavelet).length());
    int levels = 1;
    while (levels < 60 && (n >> levels) >= taps)
        ++levels;
    return levels;
}

// As deep as the length allows measured best (bench/quality); past 12 levels the approximation
// holds less than 1/4096 of the noise, and each further stationary level costs as much as the
// first.
int autoDenoiseLevels(std::size_t n, const DenoiseOptions& options) {
    return std::min(maxDenoiseLevels(n, options), autoDenoiseDepthLimit);
}

int practicalShifts(std::size_t n, const DenoiseOptions& options) {
    return options.shifts > 0 && static_cast<std::size_t>(options.shifts) >= n
               ? DenoiseOptions::allShifts
               : options.shifts;
}

// One workspace per calling thread, kept from call to call: a fresh one would fault in every band's
// pages again (at 2^20 samples the default method took 247 ms in place of 137).
DenoiseResult denoise(std::span<const double> samples, const DenoiseOptions& options) {
    thread_local DenoiseWorkspace workspace;
    return denoise(samples, options, workspace);
}

DenoiseResult denoise(std::span<const double> samples, const DenoiseOptions& options,
                      DenoiseWorkspace& workspace) {
    const std::size_t n = samples.size();
    if (n < 2)
        throw std::invalid_argument("denoising needs at least 2 samples, not " + std::to_string(n));
    const WaveletFilter filter = filterNamed(options.wavelet);
    check(samples, options, maxDenoiseLevels(n, options));
    if (options.noise == DenoiseNoise::automatic)
        return denoiseWithNoiseEstimate(
            samples, options,
            NoiseEstimate::of(samples, filter, options.boundary,
                              options.levels.value_or(autoDenoiseLevels(n, options))),
            workspace);
    if (options.rule == DenoiseRule::automatic && !options.threshold)
        return denoiseAutomatically(samples, options, workspace);
    const int levels = options.levels.value_or(autoDenoiseLevels(n, options));
    if (options.treatLevels && options.treatLevels->second > levels)
        throw DenoiseOptionError("treat-levels: " + std::to_string(options.treatLevels->second) +
                                 " is beyond the " + std::to_string(levels) +
                                 " levels of the transform");
    checkLevelThresholds(options, levels);

    DenoiseResult result;
    if (options.shifts == 1) {
        result =
            decimated(samples, filter, levels, options.boundary, options, {n, n}, workspace.pool());
    } else if (options.shifts == DenoiseOptions::allShifts &&
               options.boundary == DenoiseBoundary::symmetric &&
               computesWindow(options, n, levels, filter.length())) {
        result = stationaryWindow(samples, filter, levels, options, workspace);
    } else {
        // The workspace's, whose memory stays from call to call.
        std::vector<double>& extended = workspace.extended;
        extended.assign(samples.begin(), samples.end());
        if (options.boundary == DenoiseBoundary::symmetric)
            extended.insert(extended.end(), samples.rbegin(), samples.rend());
        const Lengths lengths = {n, extended.size()};
        result = options.shifts == DenoiseOptions::allShifts
                     ? stationary(extended, filter, levels, options, lengths, workspace)
                     : cycleSpun(extended, filter, levels, options.shifts, options, lengths,
                                 workspace.pool());
        result.samples.resize(n);
    }
    result.levels = levels;
    return result;
}

std::string_view shrinkageName(const DenoiseOptions& options) {
    if (options.rule == DenoiseRule::block)
        return "block factor";
    if (options.rule == DenoiseRule::ebayes && !options.thresholding)
        return "posterior median";
    if (options.rule == DenoiseRule::sureLet)
        return "SURE-LET";
    if (options.rule == DenoiseRule::automatic && !options.threshold)
        return "chosen by risk";
    const DenoiseRule rule = options.threshold ? DenoiseRule::universal : options.rule;
    return nameOf(options.thresholding.value_or(BandShrinker::ownFunction(rule)));
}

std::vector<std::string> denoiseWaveletNames() {
    return WaveletFilter::names();
}

std::string_view nameOf(DenoiseBoundary boundary) {
    return nameIn(boundary, boundaryNames);
}
std::string_view nameOf(DenoiseRule rule) {
    return nameIn(rule, ruleNames);
}
std::string_view nameOf(DenoiseThresholding thresholding) {
    return nameIn(thresholding, thresholdingNames);
}
std::string_view nameOf(DenoiseNoise noise) {
    return nameIn(noise, noiseNames);
}
DenoiseBoundary parseDenoiseBoundary(std::string_view name) {
    return parseName(name, boundaryNames, "boundary");
}
DenoiseRule parseDenoiseRule(std::string_view name) {
    return parseName(name, ruleNames, "rule");
}
DenoiseThresholding parseDenoiseThresholding(std::string_view name) {
    return parseName(name, thresholdingNames, "thresholding");
}

} // namespace wshrink
