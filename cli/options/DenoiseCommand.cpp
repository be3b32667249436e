/*
 * Puts the blind denoiser on the command line: it declares the options, turns their texts into
 * DenoiseOptions and runs the engine on one signal. The parser fills a Typed, convert decides from
 * it whether the denoiser was asked for and, if so, sets options.denoise, and run relies on that
 * field being set. Mistakes that show without any data are refused in convert; those that depend
 * on the number of samples, such as too many levels, have to wait for run. Errors in options get
 * the usage status, errors in the signal the input status.
 */
#include "cli/options/DenoiseCommand.h"

#include "cli/options/CommandLine.h"
#include "denoise/Denoise.h"
#include "denoise/DenoiseChoices.h"
#include "denoise/DenoiseOptionError.h"
#include "denoise/DenoiseWorkspace.h"
#include "io/CliError.h"
#include "io/SignalFile.h"
#include "platform/DiagnosticStream.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

using namespace wshrink;

namespace {

// The words auto, mad, level-mad and all described here are compared literally in denoiseOptions,
// so text and code have to change together.
constexpr const char* section = R"(
Denoising:
  --denoise, or any option of the Denoising group, runs the blind denoiser instead of the
  shrinkage of -k, -l and -p (which cannot be combined with it): the noise level and the
  thresholds come from the signal itself. Every number of the input is read unless -n is given.
  Without further options it runs the method that measured best on the project's quality
  benchmark (README, "Blind denoising"); each option overrides one part of it. --rule auto (the
  default) keeps universal hard thresholding, SURE-LET or BayesShrink soft thresholding,
  whichever has the lowest estimated risk, or the input itself where doing nothing has the least. --noise takes auto (the default:
  the finest band's quietest part, robust to signal in some of it; where the three finest bands
  step up as coloured noise makes them, an AR(1) model's deviation per level), mad (the finest
  band's median absolute deviation / 0.6745), level-mad (the same per level) or a noise
  deviation; --shifts takes 1 (the decimated transform), S (cycle spinning over S shifts)
  or all (the stationary transform); --levels N or auto. --threshold T thresholds every treated
  level at T (in the units of the orthonormal transform's coefficients, with --thresholding's
  function, hard by default) instead of a rule's threshold; --treat-levels A-B shrinks the
  levels A to B only (1 the finest) and keeps the others. --verbose
  prints the method, and the noise deviation and threshold per level, on standard error. A
  --levels beyond what the input allows is a usage error (status 2), an input of fewer than 2
  samples an input error (status 1); --shifts S of at least the number of samples runs all
  shifts, with a warning. --threads N shares one signal's work out to N threads (default: one
  per core; with several INPUTs each file takes one, -j files at once); the result is the same
  for every N.

  wshrink-cli --denoise examples/doppler-noisy.txt -c examples/doppler.txt -o out.txt
  wshrink-cli --rule sure --shifts 1 --verbose signal.txt -o out.txt
)";

// "a, b or c" from the engine's table of the option's names; "a, b, c or a deviation" for one that
// takes a number too.
std::string choiceHelp(std::string_view option) {
    const DenoiseChoice& choice = denoiseChoice(option);
    std::string text;
    // Names a, b and c give "a, b or c". When a number is allowed too, no name counts as the last,
    // because the " or " then belongs before the "a deviation" added at the end. A single name
    // gets no separator, since k == 0 is tested first.
    for (std::size_t k = 0; k < choice.names.size(); ++k) {
        const bool last = k + 1 == choice.names.size() && !choice.alsoNumber;
        text += (k == 0 ? "" : last ? " or " : ", ") + std::string(choice.names[k]);
    }
    return choice.alsoNumber ? text + " or a deviation" : text;
}

// "haar, db1-db30, ..." from the engine's list of wavelets.
std::string waveletHelp() {
    std::string text;
    for (const WaveletFamily& family : denoiseWaveletFamilies()) {
        text += (text.empty() ? "" : ", ") + family.prefix;
        // A family with lowest 0 is shown by its prefix alone; one with prefix db, lowest 1 and
        // highest 30 becomes "db1-db30".
        if (family.lowest > 0)
            text += std::to_string(family.lowest) + "-" + family.prefix +
                    std::to_string(family.highest);
    }
    return text;
}

// Names a value through the denoiser's own parser, as a usage error.
template <typename Parse> auto named(const char* option, const std::string& text, Parse parse) {
    // Only std::invalid_argument is translated, its message put behind the option's name; any
    // other exception passes through unchanged. The return type is whatever parse returns, so one
    // helper serves names and enumerations.
    try {
        return parse(text);
    } catch (const std::invalid_argument& error) {
        throw CliError(CliError::usage, std::string(option) + ": " + error.what());
    }
}

// Counts occurrences, not values: typing an option's default, as in --rule auto, still makes it
// given and so selects the denoiser. The pointers come from declare, which must have run before.
bool given(const CLI::Option* option) {
    return option->count() > 0;
}

// FIRST-LAST or one level N, counting from 1 (the finest).
std::pair<int, int> levelRange(const std::string& text) {
    // The search starts at index 1 so that a leading minus stays part of the number. "1-4" splits
    // at index 1 into 1 and 4; "2" has no dash and is both first and last; "-3" is read as the
    // number -3 and refused below as less than 1.
    const std::size_t dash = text.find('-', 1);
    const char* option = "--treat-levels";
    const int first = CommandLine::integerValue(option, text.substr(0, dash));
    const int last = dash == std::string::npos
                         ? first
                         : CommandLine::integerValue(option, text.substr(dash + 1));
    // Also catches a reversed range such as 4-1, and "1--4", whose second part reads as -4.
    if (first < 1 || last < first)
        throw CliError(CliError::usage, "--treat-levels: '" + text +
                                            "' is no range of levels FIRST-LAST from 1 (1-4, 2)");
    return {first, last};
}

// T1,T2,... for levels 1, 2, ...; an empty entry keeps that level's rule threshold.
std::vector<std::optional<double>> levelThresholdList(const std::string& text) {
    // "3,,1.5" gives 3 for level 1, nothing for level 2 and 1.5 for level 3. The place in the list
    // is the level, so empty entries must be kept and not skipped.
    std::vector<std::optional<double>> thresholds;
    std::size_t first = 0;
    for (;;) {
        const std::size_t comma = text.find(',', first);
        // At the last entry comma is npos; the count is then larger than the rest of the text, and
        // substr stops at its end. After a trailing comma first equals the text's length, which
        // substr accepts, giving one more empty entry.
        const std::string entry = text.substr(first, comma - first);
        thresholds.push_back(
            entry.empty() ? std::nullopt
                          : std::optional(CommandLine::numberValue("--level-thresholds", entry)));
        if (comma == std::string::npos)
            return thresholds;
        first = comma + 1;
    }
}

DenoiseOptions denoiseOptions(const DenoiseCommand::Typed& typed) {
    // Starts from the engine's defaults and overwrites a field only when its option was typed, so
    // the defaults are not repeated here.
    DenoiseOptions options;
    if (given(typed.waveletGiven))
        options.wavelet = named("--wavelet", typed.wavelet, [](const std::string& name) {
            // The wavelet is stored as a name, so there is no parser to call; asking for the
            // deepest level with a probe makes the engine look the name up. The number it returns
            // is dropped.
            DenoiseOptions probe;
            probe.wavelet = name;
            maxDenoiseLevels(1, probe); // throws for an unknown name
            return name;
        });
    // The word auto leaves options.levels empty, which is also what levelsText later reports as
    // "(auto)".
    if (given(typed.levelsGiven) && typed.levels != "auto")
        options.levels = CommandLine::integerValue("--levels", typed.levels);
    if (given(typed.boundaryGiven))
        options.boundary = named("--boundary", typed.boundary, parseDenoiseBoundary);
    if (given(typed.ruleGiven))
        options.rule = named("--rule", typed.rule, parseDenoiseRule);
    if (given(typed.thresholdingGiven))
        options.thresholding =
            named("--thresholding", typed.thresholding, parseDenoiseThresholding);
    if (given(typed.noiseGiven)) {
        // The words are tried before the number, so any other text goes to numberValue and fails
        // there if it is not a finite number. A deviation of 0 is accepted, a negative one is not.
        if (typed.noise == "auto") {
            options.noise = DenoiseNoise::automatic;
        } else if (typed.noise == "mad") {
            options.noise = DenoiseNoise::mad;
        } else if (typed.noise == "level-mad") {
            options.noise = DenoiseNoise::levelMad;
        } else {
            options.noise = DenoiseNoise::given;
            options.sigma = CommandLine::numberValue("--noise", typed.noise);
            if (options.sigma < 0.0)
                throw CliError(CliError::usage, "--noise: '" + typed.noise +
                                                    "' is negative (auto, mad, level-mad or a "
                                                    "noise deviation >= 0)");
        }
    }
    // The word all is not converted: it leaves shifts at the default of DenoiseOptions, so its
    // meaning depends on that default.
    if (given(typed.shiftsGiven) && typed.shifts != "all") {
        options.shifts = CommandLine::integerValue("--shifts", typed.shifts);
        if (options.shifts < 1)
            throw CliError(CliError::usage,
                           "--shifts: '" + typed.shifts + "' is below 1 (a number >= 1 or all)");
    }
    if (given(typed.thresholdGiven))
        options.threshold = CommandLine::numberValue("--threshold", typed.threshold);
    if (given(typed.treatLevelsGiven))
        options.treatLevels = levelRange(typed.treatLevels);
    if (given(typed.levelThresholdsGiven))
        options.levelThresholds = levelThresholdList(typed.levelThresholds);
    // Tests whether --rule was typed, not its value, so --threshold 2 --rule auto is refused as
    // well.
    if (options.threshold && given(typed.ruleGiven))
        throw CliError(CliError::usage,
                       "--threshold takes the place of the rule: give either, not both");
    // With auto or no --levels the optional is empty and nothing is checked; the upper limit needs
    // the sample count and is tested in run.
    if (options.levels && *options.levels < 1)
        throw CliError(CliError::usage,
                       "--levels: '" + typed.levels + "' is below 1 (a number >= 1 or auto)");
    // The engine's own checks, before any input is read: a batch refuses once, as a usage error.
    try {
        checkDenoiseOptions(options);
    } catch (const DenoiseOptionError& error) {
        // The two dashes are put before the engine's message here and in run, so that message has
        // to begin with the bare option name.
        throw CliError(CliError::usage, std::string("--") + error.what());
    }
    return options;
}

// Takes the depth from the result, as the options hold none when it was chosen automatically: "5
// levels (auto)" against "5 levels" for --levels 5.
std::string levelsText(const DenoiseOptions& options, int levels) {
    return std::to_string(levels) + (levels == 1 ? " level" : " levels") +
           (options.levels ? "" : " (auto)");
}

std::string shiftsText(int shifts) {
    // allShifts is a marker and not a count, so it is tested before the number is put into words.
    if (shifts == DenoiseOptions::allShifts)
        return "stationary (all shifts)";
    return shifts == 1 ? "decimated" : "cycle spinning over " + std::to_string(shifts) + " shifts";
}

std::string noiseText(const DenoiseOptions& options) {
    if (options.noise == DenoiseNoise::given) {
        // %g writes at most 13 characters for a finite double, as in -1.23457e+308, so the buffer
        // leaves ample room.
        char text[32];
        std::snprintf(text, sizeof text, "%g", options.sigma);
        return std::string("noise ") + text;
    }
    return "noise " + std::string(nameOf(options.noise));
}

std::string ruleText(const DenoiseOptions& options) {
    // A given threshold replaces the rule's name, and the other parts are appended: --threshold 2
    // --treat-levels 2-4 reads "threshold given, levels 2-4 treated".
    std::string text = options.threshold ? "threshold given" : std::string(nameOf(options.rule));
    if (options.treatLevels)
        text += ", levels " + std::to_string(options.treatLevels->first) + "-" +
                std::to_string(options.treatLevels->second) + " treated";
    if (!options.levelThresholds.empty())
        text += ", level thresholds given";
    return text;
}

// Expects the options that were run, not those typed, so that the shifts shown are the ones used.
void printEstimates(const DenoiseOptions& options, const DenoiseResult& result) {
    const std::string function(shrinkageName(options));
    std::fprintf(stderr, "denoise: %s, %s, %s, %s, %s, %s, %s\n", options.wavelet.c_str(),
                 levelsText(options, result.levels).c_str(),
                 std::string(nameOf(options.boundary)).c_str(), shiftsText(options.shifts).c_str(),
                 ruleText(options).c_str(), function.c_str(), noiseText(options).c_str());
    if (!result.noise.empty())
        std::fprintf(stderr, "noise: %s\n", result.noise.c_str());
    if (!result.choice.empty())
        std::fprintf(stderr, "chosen: %s\n", result.choice.c_str());
    // sigma and threshold are read side by side, so threshold must have at least as many entries
    // as sigma. Index 0 is level 1, the finest.
    for (std::size_t j = 0; j < result.sigma.size(); ++j)
        std::fprintf(stderr, "level %zu: sigma %e, threshold %e\n", j + 1, result.sigma[j],
                     result.threshold[j]);
}

// What --threads asks for, or one per core; no more than a signal of n samples keeps busy (a
// thread per 2^16 samples: below, starting one costs more than its share).
int threadsFor(std::size_t n, int requested) {
    const int wanted = requested > 0 ? requested : WorkerPool::hardwareThreads();
    // The shift divides by 65536 and rounds down: 1,000,000 samples keep 15 threads busy, so a
    // request for 8 gets 8 and one for 32 gets 15. Below 131,072 samples, and for an empty signal,
    // the answer is 1. wanted must be at least 1, as std::clamp needs its limits in order.
    return static_cast<int>(std::clamp<std::size_t>(n >> 16, 1, static_cast<std::size_t>(wanted)));
}

} // namespace

void DenoiseCommand::declare(CLI::App& app, Typed& typed) {
    const char* group = "Denoising";
    // Takes the help as a std::string because choiceHelp and waveletHelp build theirs on the spot.
    // Values are bound to typed by reference, so typed must stay in place until parsing is over.
    const auto option = [&](const char* name, std::string& text, const std::string& help,
                            const char* type) {
        return app.add_option(name, text, help)->type_name(type)->group(group);
    };
    app.add_flag("--denoise", typed.denoise, "Blind denoising (see Denoising below)")->group(group);
    typed.waveletGiven = option("--wavelet", typed.wavelet, waveletHelp(), "NAME");
    typed.levelsGiven = option("--levels", typed.levels, "Transform depth: N or auto", "N|auto");
    typed.boundaryGiven = option("--boundary", typed.boundary, choiceHelp("boundary"), "B");
    typed.ruleGiven = option("--rule", typed.rule, choiceHelp("rule"), "RULE");
    typed.thresholdingGiven =
        option("--thresholding", typed.thresholding, choiceHelp("thresholding"), "F");
    typed.noiseGiven = option("--noise", typed.noise, choiceHelp("noise"), "SIGMA");
    typed.shiftsGiven = option("--shifts", typed.shifts, "1, a number of shifts, or all", "S|all");
    typed.thresholdGiven = option("--threshold", typed.threshold,
                                  "A threshold for every level instead of the rule's", "T");
    typed.treatLevelsGiven =
        option("--treat-levels", typed.treatLevels, "The levels to shrink (1 the finest)", "A-B");
    typed.levelThresholdsGiven = option(
        "--level-thresholds", typed.levelThresholds,
        "Thresholds of levels 1, 2, ... instead of the rule's (empty: the rule's)", "T1,T2,...");
    // The pointer is kept like the others, but convert does not count --threads as a choice of the
    // denoiser.
    typed.threadsGiven =
        option("--threads", typed.threads, "Threads per signal (default: cores)", "N");
    app.add_flag("--verbose", typed.verbose, "Print the denoiser's estimates on standard error")
        ->group(group);
}

const char* DenoiseCommand::footer() {
    return section;
}

void DenoiseCommand::convert(const CLI::App& app, const Typed& typed, CliOptions& options) {
    // Any one of these turns the denoiser on, without --denoise. --threads and --verbose are left
    // out: the first is accepted on its own, the second is refused when nothing else selects the
    // denoiser. A new option of the denoiser has to be added to this list, or typing it alone
    // would have no effect.
    const bool selected = typed.denoise || given(typed.waveletGiven) || given(typed.levelsGiven) ||
                          given(typed.boundaryGiven) || given(typed.ruleGiven) ||
                          given(typed.thresholdingGiven) || given(typed.noiseGiven) ||
                          given(typed.shiftsGiven) || given(typed.thresholdGiven) ||
                          given(typed.treatLevelsGiven) || given(typed.levelThresholdsGiven);
    options.verbose = typed.verbose;
    // Converted before the selection is looked at, so a bad --threads is refused with the
    // shrinkage too.
    if (given(typed.threadsGiven)) {
        options.threads = CommandLine::integerValue("--threads", typed.threads);
        if (options.threads < 1)
            throw CliError(CliError::usage,
                           "--threads: '" + typed.threads + "' is below 1 (a count of threads)");
    }
    // Returning here leaves options.denoise as it was, which is how the shrinkage remains in
    // force.
    if (!selected) {
        if (typed.verbose)
            throw CliError(CliError::usage, "--verbose reports the blind denoiser's estimates and "
                                            "needs --denoise or one of its options");
        return;
    }
    // Looked up by long name in app, where CLI11 throws if no such option is declared; the options
    // behind -k, -l and -p must therefore be added to the same app under these names.
    for (const char* shrinkage : {"--order", "--layers", "--param"})
        if (app.get_option(shrinkage)->count())
            throw CliError(CliError::usage,
                           std::string(shrinkage) +
                               " belongs to the shrinkage of -k, -l and -p, which cannot be "
                               "combined with the blind denoiser (--denoise and its options)");
    options.denoise = denoiseOptions(typed);
}

void DenoiseCommand::run(const WSeries& source, const CliOptions& options, WSeries& result) {
    // Dereferenced without a test: call run only when convert has set options.denoise.
    const DenoiseOptions& denoising = *options.denoise;
    const std::span<const double> samples(source.data, static_cast<std::size_t>(source.length));
    // Shorter signals skip the depth check, so that they are reported as an input error by the
    // engine and not as a wrong --levels.
    if (samples.size() >= 2) {
        const int deepest = maxDenoiseLevels(samples.size(), denoising);
        if (denoising.levels && *denoising.levels > deepest)
            throw CliError(CliError::usage,
                           "--levels: " + std::to_string(*denoising.levels) + " is more than the " +
                               std::to_string(samples.size()) + " samples of " +
                               SignalFile::describe(options.input) + " allow with " +
                               denoising.wavelet + " (at most " + std::to_string(deepest) + ")");
    }
    // The options are shared and const, so the adjusted number of shifts goes into a copy. The
    // typed number stays available for the comparison and the warning.
    DenoiseOptions running = denoising;
    running.shifts = practicalShifts(samples.size(), denoising);
    if (running.shifts != denoising.shifts)
        DiagnosticStream::write("warning: --shifts " + std::to_string(denoising.shifts) +
                                " is at least the number of samples (" +
                                std::to_string(samples.size()) +
                                "): all shifts are run, as with --shifts all\n");
    DenoiseResult denoised;
    try {
        // The thread count depends on this signal's length, so the workspace is made anew in each
        // call.
        DenoiseWorkspace workspace(threadsFor(samples.size(), options.threads));
        denoised = denoise(samples, running, workspace);
    } catch (const DenoiseOptionError& error) {
        // Handlers are tried in order: an error tied to an option is caught first and gets the
        // usage status, while other invalid arguments are blamed on the input and name the file.
        throw CliError(CliError::usage, std::string("--") + error.what());
    } catch (const std::invalid_argument& error) {
        throw CliError(CliError::inputOutput, "cannot denoise " +
                                                  SignalFile::describe(options.input) + ": " +
                                                  error.what());
    }
    // Reached only when denoise has returned, so result is untouched after an error. The copy runs
    // over the source's length and needs as many denoised samples.
    result.resize(source.length);
    for (int i = 0; i < source.length; ++i)
        result.data[i] = denoised.samples[static_cast<std::size_t>(i)];
    // Shown without --verbose too, and with the input's name, since one run may handle several
    // files.
    if (!denoised.caution.empty())
        DiagnosticStream::write("note: " + SignalFile::describe(options.input) + ": " +
                                denoised.caution + "\n");
    if (options.verbose)
        printEstimates(running, denoised);
}
