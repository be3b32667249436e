/*
 * Tests the blind denoiser as wshrink-cli offers it: which options are refused, what a run writes
 * and what it reports. The fixture makes one fixed signal, writes it as text and can run the same
 * samples through denoise() in the test's own process. The successful runs are mostly judged by
 * comparing the program's bytes with that direct result, so no expected samples are stored here. A
 * new option can be covered by setting the matching DenoiseOptions field and comparing in the same
 * way.
 */
#include "denoise/Denoise.h"
#include "io/SignalFile.h"
#include "tests/cli/CliFixture.h"

#include <cmath>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace wshrink;

namespace {

// Each message is matched as the start of the error line, so an entry may stop early, as
// "--treat-levels: 40 is beyond the" does before the depth. Status 2 goes with options that are
// malformed, clash or do not suit the input; the last case has valid options but too short an
// input and ends with 1. The cases run in one shared directory, so an out.txt left by one of them
// would also fail those after it.
const FailingRun cases[] = {
    {"order with the denoiser",
     {"--denoise", "-k", "3", "signal.txt", "-o", "out.txt"},
     2,
     "--order belongs to the shrinkage of -k, -l and -p, which cannot be combined with the blind "
     "denoiser (--denoise and its options)"},
    {"layers with a denoiser option",
     {"--rule", "sure", "-l", "2", "signal.txt", "-o", "out.txt"},
     2,
     "--layers belongs to the shrinkage"},
    {"parameter with the denoiser",
     {"--denoise", "-p", "3", "signal.txt", "-o", "out.txt"},
     2,
     "--param belongs to the shrinkage"},
    {"unknown rule",
     {"--rule", "fuzzy", "signal.txt", "-o", "out.txt"},
     2,
     "--rule: unknown rule 'fuzzy' (universal, sure, bayes, minimax, block, ebayes, sure-let, "
     "auto)"},
    {"unknown wavelet",
     {"--wavelet", "db99", "signal.txt", "-o", "out.txt"},
     2,
     "--wavelet: unknown wavelet 'db99' (haar, db1-db30, sym2-sym30, coif1-coif5)"},
    {"unknown boundary",
     {"--boundary", "zero", "signal.txt", "-o", "out.txt"},
     2,
     "--boundary: unknown boundary 'zero' (periodic, symmetric)"},
    {"unknown function",
     {"--thresholding", "firm", "signal.txt", "-o", "out.txt"},
     2,
     "--thresholding: unknown thresholding 'firm' (hard, soft, garrote)"},
    {"block with a function",
     {"--rule", "block", "--thresholding", "hard", "signal.txt", "-o", "out.txt"},
     2,
     "--thresholding: the block rule shrinks whole blocks and takes no thresholding function"},
    {"levels not a number",
     {"--levels", "deep", "signal.txt", "-o", "out.txt"},
     2,
     "--levels: 'deep' is not a valid integer value"},
    {"no level",
     {"--levels", "0", "signal.txt", "-o", "out.txt"},
     2,
     "--levels: '0' is below 1 (a number >= 1 or auto)"},
    {"deeper than the input allows",
     {"--levels", "9", "signal.txt", "-o", "out.txt"},
     2,
     "--levels: 9 is more than the 256 samples of 'signal.txt' allow with sym6 (at most 5)"},
    {"no shift",
     {"--shifts", "0", "signal.txt", "-o", "out.txt"},
     2,
     "--shifts: '0' is below 1 (a number >= 1 or all)"},
    {"negative noise",
     {"--noise", "-1", "signal.txt", "-o", "out.txt"},
     2,
     "--noise: '-1' is negative (auto, mad, level-mad or a noise deviation >= 0)"},
    {"noise neither a name nor a number",
     {"--noise", "loud", "signal.txt", "-o", "out.txt"},
     2,
     "--noise: 'loud' is not a valid number"},
    {"--threshold with --rule",
     {"--threshold", "1", "--rule", "sure", "signal.txt", "-o", "out.txt"},
     2,
     "--threshold takes the place of the rule"},
    {"--treat-levels upside down",
     {"--treat-levels", "3-1", "signal.txt", "-o", "out.txt"},
     2,
     "--treat-levels: '3-1' is no range of levels"},
    {"--treat-levels past the depth",
     {"--treat-levels", "1-40", "signal.txt", "-o", "out.txt"},
     2,
     "--treat-levels: 40 is beyond the"},
    {"a --level-thresholds entry that is no number",
     {"--rule", "sure", "--level-thresholds", "1,x", "signal.txt", "-o", "out.txt"},
     2,
     "--level-thresholds: 'x' is not a valid number"},
    {"--level-thresholds beyond the depth",
     {"--rule", "sure", "--levels", "2", "--level-thresholds", "1,1,1", "signal.txt", "-o",
      "out.txt"},
     2,
     "--level-thresholds: 3 entries for the 2 levels of the transform"},
    {"a negative --threshold",
     {"--threshold", "-0.5", "signal.txt", "-o", "out.txt"},
     2,
     "--threshold: -0.5 is not a finite number >= 0"},
    {"--quiet with --verbose",
     {"--quiet", "--verbose", "--denoise", "signal.txt", "-o", "out.txt"},
     2,
     "--quiet and --verbose exclude each other"},
    {"verbose without the denoiser",
     {"--verbose", "signal.txt", "-o", "out.txt"},
     2,
     "--verbose reports the blind denoiser's estimates and needs --denoise or one of its options"},
    {"no thread",
     {"--denoise", "--threads", "0", "signal.txt", "-o", "out.txt"},
     2,
     "--threads: '0' is below 1 (a count of threads)"},
    {"a single sample",
     {"--denoise", "one.txt", "-o", "out.txt"},
     1,
     "cannot denoise 'one.txt': denoising needs at least 2 samples, not 1"},
};

// Keeps the samples as doubles beside the files made from them, so that a test can compare a run
// of the program with a direct call of the engine.
class DenoiseCliTest : public CliFixture {
protected:
    void SetUp() override {
        // A slow sine with a step of 1 after sample 100 and a fast ripple of 0.3 in place of
        // random noise, so that each run sees the same input. The count of 256 is part of the
        // expected texts: the depth limit in the table and the warning about shifts both name it.
        for (int i = 0; i < 256; ++i) {
            const double x = std::sin(i * 0.05) + (i > 100 ? 1.0 : 0.0) + 0.3 * std::sin(i * 2.7);
            signal.push_back(x);
            // std::to_string keeps six decimals, so the file holds rounded samples and not the
            // exact doubles in signal.
            text += std::to_string(x) + "\n";
        }
        write("signal.txt", text);
        write("one.txt", "1.5\n");
    }

    // The bytes the command line writes for the engine's result under the options.
    std::string engineBytes(const DenoiseOptions& options) const {
        // The samples as the command line reads them: the printed text.
        std::vector<double> read;
        // Sends each sample through the same rounding as the file. Sample 1, for example, is about
        // 0.17819314 in signal but 0.178193 in the file; feeding the unrounded value to the engine
        // could change the last printed digits and break the byte comparison.
        for (const double x : signal)
            read.push_back(std::stod(std::to_string(x)));
        const DenoiseResult result = denoise(read, options);
        // The engine returns a vector while SignalFile::write is given a WSeries, so the samples
        // are copied into one of the same length.
        WSeries series(static_cast<int>(result.samples.size()));
        std::copy(result.samples.begin(), result.samples.end(), series.data);
        const std::string name = dir.file("engine.txt");
        // A test may call this several times under the one name; O_TRUNC keeps the tail of a
        // longer earlier result out of the bytes read back.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // An EXPECT and not an ASSERT, since the fatal form returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_TRUE(SignalFile::write(series, std::nullopt, fd));
        close(fd);
        return TempDir::read(name);
    }

    std::vector<double> signal;
    std::string text;
};

TEST_F(DenoiseCliTest, BadOptionsEndWithOneLineAndTheirStatusAndWriteNothing) {
    expectFailures(cases);
}

TEST_F(DenoiseCliTest, WritesTheEnginesResultForTheDefaultAndForExplicitOptions) {
    // Any thread count writes the same bytes.
    const CliProcess::Outcome automatic =
        cli({"--denoise", "--threads", "3", "signal.txt", "-o", "out.txt"});
    EXPECT_EQ(automatic.status, 0);
    EXPECT_EQ(automatic.err, "");
    // Empty braces mean the engine's defaults, so --denoise alone must add no settings of its own.
    EXPECT_EQ(read("out.txt"), engineBytes({}));

    // There is no --denoise here: naming one of the denoiser's options is enough to select it.
    const CliProcess::Outcome explicitOptions =
        cli({"--wavelet", "db4", "--levels", "3", "--boundary", "symmetric", "--rule", "ebayes",
             "--thresholding", "soft", "--noise", "0.25", "--shifts", "4", "signal.txt", "-o",
             "out.txt"});
    EXPECT_EQ(explicitOptions.status, 0);
    DenoiseOptions options;
    options.wavelet = "db4";
    options.levels = 3;
    options.boundary = DenoiseBoundary::symmetric;
    options.rule = DenoiseRule::ebayes;
    options.thresholding = DenoiseThresholding::soft;
    // One option sets two fields: a number after --noise selects the given noise and supplies its
    // sigma.
    options.noise = DenoiseNoise::given;
    options.sigma = 0.25;
    options.shifts = 4;
    EXPECT_EQ(read("out.txt"), engineBytes(options));

    const CliProcess::Outcome named =
        cli({"--noise", "level-mad", "--shifts", "all", "--levels", "auto", "signal.txt"});
    // Starts again from the defaults so that nothing of the previous run remains. Only the noise
    // is then set, which also shows that --shifts all and --levels auto spell out default
    // behaviour.
    options = {};
    options.noise = DenoiseNoise::levelMad;
    EXPECT_EQ(named.out, engineBytes(options));

    const CliProcess::Outcome perLevel =
        cli({"--rule", "sure", "--level-thresholds", "1.5,,0.8", "signal.txt"});
    EXPECT_EQ(perLevel.status, 0);
    options = {};
    options.rule = DenoiseRule::sure;
    // The empty entry between the commas must arrive as nullopt and hold its place: dropping it
    // would move 0.8 from the third entry to the second.
    options.levelThresholds = {1.5, std::nullopt, 0.8};
    EXPECT_EQ(perLevel.out, engineBytes(options));
}

TEST_F(DenoiseCliTest, VerbosePrintsTheMethodAndTheEstimatesPerLevel) {
    const CliProcess::Outcome outcome = cli({"--rule", "sure", "--shifts", "1", "--levels", "3",
                                             "--verbose", "signal.txt", "-o", "out.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    // The header must give the settings in effect, including those the command line left out, such
    // as sym6 and symmetric; a single shift is reported as decimated. The match stops before the
    // value of sigma, so the estimate itself is not pinned.
    EXPECT_EQ(
        outcome.err.rfind("denoise: sym6, 3 levels, symmetric, decimated, sure, soft, noise auto\n"
                          "noise: sigma ",
                          0),
        0u)
        << outcome.err;
    // The leading newline ties the match to the start of a line. Finding level 3 but no level 4
    // shows that the report ends at the requested depth.
    EXPECT_NE(outcome.err.find("\nlevel 3: sigma "), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("level 4"), std::string::npos) << outcome.err;

    // With no -o the result takes standard output, and the report still has to appear on standard
    // error. Under the automatic rule the header cannot name a fixed thresholding, so it says
    // "chosen by risk" and a separate "chosen: " line follows.
    const CliProcess::Outcome automatic = cli({"--denoise", "--verbose", "signal.txt"});
    EXPECT_NE(automatic.err.find(", auto, chosen by risk, noise auto\nnoise: sigma "),
              std::string::npos)
        << automatic.err;
    EXPECT_NE(automatic.err.find("\nchosen: "), std::string::npos) << automatic.err;
}

// Cycle spinning over as many shifts as samples, or more, would cost a denoiser per shift: the
// stationary transform averages them all at once, and is run with a warning.
TEST_F(DenoiseCliTest, AtLeastAShiftPerSampleRunsAllShifts) {
    // 256 is the exact boundary, one shift per sample, and 300 lies beyond it; both must take the
    // same path.
    for (const char* shifts : {"256", "300"}) {
        SCOPED_TRACE(shifts);
        const CliProcess::Outcome outcome =
            cli({"--shifts", shifts, "--verbose", "signal.txt", "-o", "out.txt"});
        EXPECT_EQ(outcome.status, 0);
        // Matching from the start of the text also fixes the order: the warning comes before the
        // verbose report. The warning ends in \r\n, whereas the report's own lines end in a plain
        // \n.
        EXPECT_EQ(outcome.err.rfind(std::string("warning: --shifts ") + shifts +
                                        " is at least the number of samples (256): all shifts "
                                        "are run, as with --shifts all\r\ndenoise: sym6, ",
                                    0),
                  0u)
            << outcome.err;
        EXPECT_NE(outcome.err.find(", stationary (all shifts), "), std::string::npos);
        // The default options already run all shifts, so the bytes must equal those of a run
        // without --shifts.
        EXPECT_EQ(read("out.txt"), engineBytes({}));
    }
}

TEST_F(DenoiseCliTest, ComparesWithAReferenceAsTheShrinkageDoes) {
    // The input serves as its own reference, so the source line is known exactly: no error and an
    // infinite SNR. The result line is matched only up to its label, because denoising alters the
    // samples by an amount this test does not fix.
    const CliProcess::Outcome outcome =
        cli({"--denoise", "signal.txt", "-c", "signal.txt", "-o", "out.txt"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.rfind("source: RMSE 0.000000e+00, SNR inf dB\nresult: RMSE ", 0), 0u)
        << outcome.out;
}

} // namespace
