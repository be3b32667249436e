/*
 * Checks DenoiseSettings and SettingsHistory without a window. Settings hold optional choices, and
 * the tests follow them along two ways out: as command-line words with a readable summary, and as
 * DenoiseOptions for the denoiser. Both ways must agree on which choice overrides another, above
 * all that a threshold displaces the rule. The history is then run through short scripts of
 * changes, undos and redos.
 */
#include "studio/SettingsHistory.h"
#include "tests/studio/StudioFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace wshrink;

namespace {

using Words = std::vector<std::string>;

// Each choice made becomes its option; a choice left to auto names nothing and runs the
// denoiser's default.
TEST(SettingsTest, EachChoiceBecomesItsOptionAndAutoNamesNothing) {
    // The arguments and the summary are given side by side because they name the same choices in
    // the same order; the summary drops --denoise and the dashes and puts commas between the
    // choices.
    struct Case {
        const char* name;
        DenoiseSettings settings;
        Words arguments;
        std::string summary;
    };
    // With nothing chosen, the arguments are --denoise alone and the summary is the word auto, not
    // an empty text.
    const std::vector<Case> cases = {
        {"all auto", {}, {"--denoise"}, "auto"},
        {"wavelet and levels",
         settingsWith([](DenoiseSettings& s) {
             s.wavelet = "db4";
             s.levels = 5;
         }),
         {"--denoise", "--wavelet", "db4", "--levels", "5"},
         "wavelet db4, levels 5"},
        {"boundary, rule, thresholding",
         settingsWith([](DenoiseSettings& s) {
             s.boundary = DenoiseBoundary::periodic;
             s.rule = DenoiseRule::sure;
             s.thresholding = DenoiseThresholding::garrote;
         }),
         {"--denoise", "--boundary", "periodic", "--rule", "sure", "--thresholding", "garrote"},
         "boundary periodic, rule sure, thresholding garrote"},
        {"level-wise noise and all shifts",
         settingsWith([](DenoiseSettings& s) {
             // Taking the noise level by level is a model of its own with a name, unlike a given
             // deviation, which is written as its number.
             s.noise = DenoiseNoise::levelMad;
             s.shifts = DenoiseOptions::allShifts;
         }),
         {"--denoise", "--noise", "level-mad", "--shifts", "all"},
         "noise level-mad, shifts all"},
        {"a given noise deviation in its shortest exact form",
         settingsWith([](DenoiseSettings& s) {
             s.noise = DenoiseNoise::given;
             s.sigma = 0.1;
             s.shifts = 4;
         }),
         {"--denoise", "--noise", "0.1", "--shifts", "4"},
         "noise 0.1, shifts 4"},
        {"a threshold in place of the rule, and a range of levels",
         settingsWith([](DenoiseSettings& s) {
             // The rule is set on purpose and must not show up: the threshold takes its place, so
             // no --rule is expected among the arguments.
             s.rule = DenoiseRule::sure;
             s.threshold = 0.25;
             s.treatLevels = std::pair(2, 4);
         }),
         {"--denoise", "--threshold", "0.25", "--treat-levels", "2-4"},
         "threshold 0.25, treat-levels 2-4"},
        {"thresholds of levels 1 and 3, level 2 left to the rule",
         settingsWith([](DenoiseSettings& s) {
             s.rule = DenoiseRule::sure;
             // An empty field keeps the position of level 2, so 1.5,,0.8 cannot be read as levels
             // 1 and 2. The rule is still named here, unlike with a single threshold, because it
             // decides the level left open.
             s.levelThresholds = {1.5, std::nullopt, 0.8};
         }),
         {"--denoise", "--rule", "sure", "--level-thresholds", "1.5,,0.8"},
         "rule sure, level-thresholds 1.5,,0.8"},
        {"a deviation that needs 17 digits",
         settingsWith([](DenoiseSettings& s) {
             s.noise = DenoiseNoise::given;
             // The next double above 0.1. Cut to 16 significant digits it would read 0.1 again and
             // name a different number, so all 17 must be written for the command to run with the
             // same deviation.
             s.sigma = std::nextafter(0.1, 1.0);
         }),
         {"--denoise", "--noise", "0.10000000000000002"},
         "noise 0.10000000000000002"},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, as all cases share the two checks below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.settings.arguments(), c.arguments);
        EXPECT_EQ(c.settings.summary(), c.summary);
    }
}

// Empty settings are compared with a default DenoiseOptions and not with fixed values, so a new
// default in the denoiser needs no change here. Then the choices are set to check that each one
// gets through.
TEST(SettingsTest, OptionsAreTheDefaultsWithTheChoicesOverThem) {
    const DenoiseOptions defaults;
    const DenoiseOptions none = DenoiseSettings{}.options();
    EXPECT_EQ(none.wavelet, defaults.wavelet);
    EXPECT_EQ(none.levels, defaults.levels);
    EXPECT_EQ(none.boundary, defaults.boundary);
    EXPECT_EQ(none.rule, defaults.rule);
    EXPECT_EQ(none.thresholding, defaults.thresholding);
    EXPECT_EQ(none.noise, defaults.noise);
    EXPECT_EQ(none.shifts, defaults.shifts);

    DenoiseSettings chosen;
    chosen.wavelet = "coif2";
    chosen.levels = 3;
    chosen.boundary = DenoiseBoundary::periodic;
    chosen.shifts = 1;
    chosen.rule = DenoiseRule::bayes;
    chosen.thresholding = DenoiseThresholding::hard;
    chosen.noise = DenoiseNoise::given;
    chosen.sigma = 0.25;
    const DenoiseOptions o = chosen.options();
    EXPECT_EQ(o.wavelet, "coif2");
    EXPECT_EQ(o.levels, 3);
    EXPECT_EQ(o.boundary, DenoiseBoundary::periodic);
    EXPECT_EQ(o.shifts, 1);
    EXPECT_EQ(o.rule, DenoiseRule::bayes);
    EXPECT_EQ(o.thresholding, DenoiseThresholding::hard);
    EXPECT_EQ(o.noise, DenoiseNoise::given);
    EXPECT_EQ(o.sigma, 0.25);

    // A deviation typed before another noise model was chosen is not handed on.
    chosen.noise = DenoiseNoise::mad;
    // The settings keep the 0.25 typed earlier, but the options carry 0.0, because sigma counts
    // only while the noise model is given.
    EXPECT_EQ(chosen.options().sigma, 0.0);

    // A threshold takes the place of the rule chosen.
    chosen.threshold = 0.5;
    chosen.treatLevels = std::pair(1, 2);
    EXPECT_EQ(chosen.options().threshold, 0.5);
    // The rule bayes is still chosen in the settings; the options fall back to the default rule as
    // soon as a threshold is set.
    EXPECT_EQ(chosen.options().rule, defaults.rule);
    EXPECT_EQ(chosen.options().treatLevels, std::pair(1, 2));
}

// Settings that differ from the default in the rule alone, so the rule is enough to tell which
// step of the history is current.
DenoiseSettings rule(DenoiseRule r) {
    DenoiseSettings s;
    s.rule = r;
    return s;
}

// Steps: u = undo, r = redo, a letter of a rule = a change to it.
TEST(SettingsTest, HistoryUndoesRedoesAndForgetsWhatWasUndoneOnAChange) {
    struct Case {
        const char* steps;
        // Empty stands for the settings the history starts with, where no rule is chosen.
        std::optional<DenoiseRule> current;
        bool canUndo;
        bool canRedo;
    };
    // Take sbuur: sure, then bayes, two undos back to the start, one redo to sure; a step remains
    // on either side, so both undo and redo are possible. In sbum the undo returns to sure and the
    // change to minimax drops bayes, so the redo in sbumr does nothing. In ss the second change
    // equals the current settings and adds no step, which is why the single undo of ssu reaches
    // the start.
    const std::vector<Case> cases = {
        {"", std::nullopt, false, false},
        {"u", std::nullopt, false, false},
        {"s", DenoiseRule::sure, true, false},
        {"su", std::nullopt, false, true},
        {"sur", DenoiseRule::sure, true, false},
        {"sbuu", std::nullopt, false, true},
        {"sbuur", DenoiseRule::sure, true, true},
        {"sbum", DenoiseRule::minimax, true, false},  // b is gone
        {"sbumr", DenoiseRule::minimax, true, false}, // nothing to redo
        {"ss", DenoiseRule::sure, true, false},       // no step to the same settings
        {"ssu", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Each case begins with a new history, so no step carries over from the case before.
        SettingsHistory history;
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
            case 'u':
                // Called even when there is nothing to undo, as in the case u, where the history
                // must stay as it is; the same holds for redo() in sbumr.
                history.undo();
                break;
            case 'r':
                history.redo();
                break;
            case 's':
                history.change(rule(DenoiseRule::sure));
                break;
            case 'b':
                history.change(rule(DenoiseRule::bayes));
                break;
            case 'm':
                history.change(rule(DenoiseRule::minimax));
                break;
            }
        }
        // The two flags are checked with the settings because they show where in the history the
        // current step lies, which the rule alone does not.
        EXPECT_EQ(history.current().rule, c.current);
        EXPECT_EQ(history.canUndo(), c.canUndo);
        EXPECT_EQ(history.canRedo(), c.canRedo);
    }
}

} // namespace
