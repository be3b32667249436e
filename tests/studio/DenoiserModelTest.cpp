/*
 * Drives the preview runner and the denoiser model as the user interface would: open a signal,
 * change settings, keep and compare versions, save. A settings change starts a run in the
 * background, so the tests call waitForPreview before they look at a new result, and they compare
 * it with a direct call of denoise. Much of the checking concerns state that has to move together:
 * whether the preview matches the settings, whether a result is unsaved, which version is shown,
 * and what undo goes back to.
 */
#include "studio/PreviewRunner.h"
#include "tests/studio/StudioFixture.h"

#include <QSignalSpy>

#include <stdexcept>

using namespace wshrink;

namespace {

class DenoiserModelTest : public StudioFixture {
protected:
    static DenoiseSettings rule(DenoiseRule r) {
        DenoiseSettings s;
        s.rule = r;
        return s;
    }

    // Computes the expected samples without the runner. It works on the model's current signal, so
    // a file must be open first.
    std::vector<double> denoised(const DenoiseSettings& s) {
        return denoise(model.noisy(), s.options()).samples;
    }
};

// Requests made while a run is busy replace one another: only the last one runs after it, and
// only its result arrives.
TEST(PreviewRunnerTest, OnlyTheLatestRequestArrives) {
    auto samples = std::make_shared<const std::vector<double>>(StudioFixture::noisy(1 << 16));
    PreviewRunner runner;
    std::vector<std::optional<DenoiseRule>> arrived;
    QObject::connect(&runner, &PreviewRunner::finished, [&](std::shared_ptr<const Preview> p) {
        arrived.push_back(p->settings.rule);
    });
    // The spy records only signals emitted after it is attached, so it has to exist before the
    // first request.
    QSignalSpy busy(&runner, &PreviewRunner::busyChanged);
    for (DenoiseRule r : {DenoiseRule::sure, DenoiseRule::bayes, DenoiseRule::minimax}) {
        DenoiseSettings s;
        s.rule = r;
        runner.request(samples, s);
    }
    EXPECT_TRUE(runner.busy());
    runner.waitForIdle();
    EXPECT_EQ(arrived, std::vector<std::optional<DenoiseRule>>{DenoiseRule::minimax});
    // Three requests give just two signals, busy and idle: passing from the replaced run to the
    // next does not count as idle. ASSERT stops here if the count is wrong, as the lines below
    // index both entries.
    ASSERT_EQ(busy.size(), 2);
    EXPECT_TRUE(busy[0][0].toBool());
    EXPECT_FALSE(busy[1][0].toBool());

    // A discarded run's result is not handed on.
    runner.request(samples, {});
    runner.discard();
    runner.waitForIdle();
    // Still the one result from the first part; the discarded run added none.
    EXPECT_EQ(arrived.size(), 1u);
}

TEST_F(DenoiserModelTest, OpeningShowsTheDefaultResultAtOnceAndEachChangeRunsAgain) {
    open(samplesFile("in.txt", 500));
    ASSERT_NE(model.preview(), nullptr);
    EXPECT_EQ(model.preview()->result.samples, denoised({}));
    EXPECT_FALSE(model.hasUnsavedResult()) << "the first result is no change of the user's";

    model.setSettings(rule(DenoiseRule::sure));
    // setSettings returns before the new result is there, so the old preview stays in place but no
    // longer counts as current.
    EXPECT_FALSE(model.previewIsCurrent()) << "the change runs off the GUI thread";
    model.waitForPreview();
    EXPECT_TRUE(model.previewIsCurrent());
    EXPECT_EQ(model.preview()->result.samples, denoised(rule(DenoiseRule::sure)));
    // The removed part is the input minus the result, sample by sample. Exact equality is right
    // because both sides do the same subtraction.
    for (std::size_t i = 0; i < model.noisy().size(); ++i)
        ASSERT_EQ(model.preview()->removed[i],
                  model.noisy()[i] - model.preview()->result.samples[i]);
    EXPECT_TRUE(model.hasUnsavedResult());

    // Undo and redo change the settings and so start a run of their own, which has to be waited
    // for like any other.
    model.undo();
    model.waitForPreview();
    EXPECT_EQ(model.settings(), DenoiseSettings{});
    EXPECT_EQ(model.preview()->result.samples, denoised({}));
    model.redo();
    model.waitForPreview();
    EXPECT_EQ(model.settings(), rule(DenoiseRule::sure));
}

TEST_F(DenoiserModelTest, WithPreviewsOffAChangeWaitsForARun) {
    open(samplesFile("in.txt", 300));
    model.setPreviewEnabled(false);
    model.setSettings(rule(DenoiseRule::bayes));
    EXPECT_FALSE(model.busy());
    EXPECT_FALSE(model.previewIsCurrent());
    // The preview on show belongs to the earlier settings, so save refuses to write it.
    EXPECT_THROW(model.save(dir.file("out.txt")), std::runtime_error);
    model.runPreview();
    model.waitForPreview();
    EXPECT_TRUE(model.previewIsCurrent());
    model.setSettings(rule(DenoiseRule::minimax));
    model.setPreviewEnabled(true); // turning previews on catches up
    model.waitForPreview();
    EXPECT_TRUE(model.previewIsCurrent());
}

// A preview the denoiser refuses says why and keeps the last good result on show.
TEST_F(DenoiserModelTest, ARefusedPreviewReportsItsErrorAndKeepsTheLastResult) {
    open(samplesFile("in.txt", 64));
    // Kept as a pointer because the check below is about identity: after the failed run the model
    // must still show this very object.
    const Preview* good = model.preview();
    QSignalSpy failed(&model, &DenoiserModel::previewFailed);
    DenoiseSettings deep;
    // 64 samples can be halved only six times, so 30 levels are bound to be refused.
    deep.levels = 30;
    model.setSettings(deep);
    model.waitForPreview();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains("levels"))
        << failed[0][0].toString().toStdString();
    EXPECT_EQ(model.preview(), good);
    // The refused settings stay in force while the older result is shown, so the two do not match.
    EXPECT_FALSE(model.previewIsCurrent());
}

TEST_F(DenoiserModelTest, VersionsAreKeptRenamedRemovedAndComparedWithThePreview) {
    open(samplesFile("in.txt", 400));
    EXPECT_TRUE(model.keepVersion()); // Version 1: auto
    model.setSettings(rule(DenoiseRule::sure));
    model.waitForPreview();
    model.keepVersion(); // Version 2: sure
    model.setSettings(rule(DenoiseRule::minimax));
    model.waitForPreview();
    ASSERT_EQ(model.versions().size(), 2);
    // Indices start at 0 but the default names at 1, so index 1 is "Version 2".
    EXPECT_EQ(model.versions().at(1).name, "Version 2");
    EXPECT_TRUE(model.renameVersion(1, "SURE"));
    // A blank name and an index past the end are refused through the return value, and the name
    // set just before stays.
    EXPECT_FALSE(model.renameVersion(1, "  "));
    EXPECT_FALSE(model.renameVersion(5, "x"));
    EXPECT_EQ(model.versions().at(1).name, "SURE");

    // A/B: the version, then the preview, then the version again.
    model.compareWith(0);
    EXPECT_EQ(model.shown()->settings, DenoiseSettings{});
    // The arguments follow the version shown, not the current minimax settings. Version 1 has
    // default settings, which add no options, so the path comes directly after --denoise.
    EXPECT_EQ(model.commandArguments("o")[0], "--denoise");
    EXPECT_EQ(model.commandArguments("o")[1], model.signalInput()->path())
        << "the command repeats the version shown";
    model.toggleComparison();
    EXPECT_EQ(model.shown(), model.preview());
    model.toggleComparison();
    EXPECT_EQ(model.compared(), 0);

    // Removing a version before the compared one keeps the comparison on it.
    model.compareWith(1);
    // The comparison is held by index. Removing version 0 moves SURE from 1 to 0, and the compared
    // index has to move with it or it would point past the end.
    model.removeVersion(0);
    EXPECT_EQ(model.compared(), 0);
    EXPECT_EQ(model.versions().at(0).name, "SURE");
    // Removing the compared version itself ends the comparison, and the view falls back to the
    // preview.
    model.removeVersion(0);
    EXPECT_EQ(model.compared(), std::nullopt);
    EXPECT_EQ(model.shown(), model.preview());
    model.toggleComparison();
    EXPECT_EQ(model.compared(), std::nullopt) << "nothing left to compare with";
}

TEST_F(DenoiserModelTest, RestoringAVersionTakesItsSettingsAsAStep) {
    open(samplesFile("in.txt", 300));
    model.setSettings(rule(DenoiseRule::bayes));
    model.waitForPreview();
    model.keepVersion();
    model.setSettings(rule(DenoiseRule::block));
    // The block run is not waited for; restoring replaces it, and only the bayes result matters
    // afterwards.
    model.restoreVersion(0);
    model.waitForPreview();
    EXPECT_EQ(model.settings(), rule(DenoiseRule::bayes));
    EXPECT_TRUE(model.previewIsCurrent());
    // The restore was recorded as a step of its own, so one undo leads back to the settings just
    // before it.
    model.undo();
    EXPECT_EQ(model.settings(), rule(DenoiseRule::block));
}

TEST_F(DenoiserModelTest, SavingAComparedVersionWritesItAndClearsTheUnsavedMark) {
    open(samplesFile("in.txt", 300));
    model.setSettings(rule(DenoiseRule::sure));
    model.waitForPreview();
    model.keepVersion();
    model.setSettings(rule(DenoiseRule::bayes));
    model.setPreviewEnabled(false);
    // With a version on show, save writes that version's stored result, so the state of the
    // preview for the bayes settings does not matter.
    model.compareWith(0);
    const std::string out = dir.file("out.txt");
    model.save(out);
    EXPECT_FALSE(model.hasUnsavedResult());
    // ReadASCII fills only the samples a series already has, so the length must be set beforehand.
    WSeries reread(300);
    reread.ReadASCII(out.c_str());
    const std::vector<double> expected = denoised(rule(DenoiseRule::sure));
    // The file keeps seven significant digits, an error of at most 5e-7 for values below 10, so
    // 1e-6 is enough.
    for (int i = 0; i < 300; ++i)
        EXPECT_NEAR(reread.data[i], expected[static_cast<std::size_t>(i)], 1e-6);
}

// A failed save leaves the file as it was and the result still unsaved.
TEST_F(DenoiserModelTest, AFailedSaveSaysWhyAndKeepsTheUnsavedMark) {
    open(samplesFile("in.txt", 300));
    model.setSettings(rule(DenoiseRule::sure));
    model.waitForPreview();
    try {
        model.save(dir.file("nowhere/out.txt"));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const std::runtime_error& e) {
        // The exception has to pass on the system's reason, not just say that saving failed.
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(model.hasUnsavedResult());
}

TEST_F(DenoiserModelTest, TheReferenceGivesSnrAndRmseOfSourceAndResult) {
    open(samplesFile("in.txt", 1024));
    // The fixture's "noise" is two tones, which the automatic estimate reads as signal (and so
    // keeps); the finest band's MAD takes them for noise.
    DenoiseSettings settings;
    settings.noise = DenoiseNoise::mad;
    model.setSettings(settings);
    model.waitForPreview();
    // Without a reference there is nothing to compare with and the optional is empty; it may be
    // dereferenced only after setReference.
    EXPECT_FALSE(model.noisyAgainstReference());
    std::vector<double> clean;
    for (int i = 0; i < 1024; ++i)
        clean.push_back(0.5 * std::sin(i * 0.05));
    model.setReference(clean, "clean.txt");
    const SignalComparison before = *model.noisyAgainstReference();
    const SignalComparison after = *model.denoisedAgainstReference();
    EXPECT_GT(after.snrDecibels, before.snrDecibels);
    EXPECT_LT(after.rmse, before.rmse);

    const SignalComparison same = SignalComparison::of(clean, clean);
    EXPECT_EQ(same.rmse, 0.0);
    // Identical signals have no error power, so the ratio has a zero divisor and the result is
    // infinite.
    EXPECT_TRUE(std::isinf(same.snrDecibels));
    // Each sample is off by 1, so the RMSE is 1. The signal power comes from the second argument:
    // 4 + 4 against an error of 1 + 1 gives a ratio of 4, about 6.02 dB.
    const SignalComparison half =
        SignalComparison::of(std::vector<double>{1, 1}, std::vector<double>{2, 2});
    EXPECT_EQ(half.rmse, 1.0);
    EXPECT_NEAR(half.snrDecibels, 10.0 * std::log10(4.0), 1e-12);
}

TEST_F(DenoiserModelTest, TheCommandLineQuotesWhatAShellWouldSplit) {
    const std::string path = table("my data's.csv", ',', 100);
    // The column index counts from 0 here but from 1 on the command line, so 2 appears there as
    // --column 3.
    open(path, 2);
    DenoiseSettings s;
    s.wavelet = "sym8";
    s.noise = DenoiseNoise::levelMad;
    model.setSettings(s);
    // A single quote cannot stand inside a single-quoted shell word. It is written by closing the
    // word, adding an escaped quote and opening the word again.
    const std::string quoted = "'" + dir.file("my data'\\''s.csv") + "'";
    // Only the settings that were changed appear as options, and words without special characters,
    // such as sym8, stay unquoted.
    EXPECT_EQ(model.commandLine("out put.csv").toStdString(),
              "wshrink-cli --denoise --wavelet sym8 --noise level-mad " + quoted +
                  " --column 3 -o 'out put.csv'");
}

// Opening a new file starts afresh: no versions, no history, and a run of the old file's still
// busy never shows.
TEST_F(DenoiserModelTest, OpeningAnotherFileDropsVersionsHistoryAndTheOldRun) {
    // 32768 samples keep the run for the sure rule working for a while, and nothing waits for it
    // before the next file is opened.
    open(samplesFile("a.txt", 1 << 15));
    model.keepVersion();
    model.setSettings(rule(DenoiseRule::sure));
    model.open(SignalInput::open(samplesFile("b.txt", 100)), 0);
    model.waitForPreview();
    EXPECT_EQ(model.versions().size(), 0);
    EXPECT_FALSE(model.canUndo());
    // The length tells the two files apart: a late result of a.txt would have 32768 samples.
    EXPECT_EQ(model.preview()->result.samples.size(), 100u);
    EXPECT_FALSE(model.hasUnsavedResult());
}

} // namespace
