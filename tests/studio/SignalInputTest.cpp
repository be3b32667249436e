/*
 * Compares what the studio's model saves with what wshrink-cli writes, and checks how SignalInput
 * reads each kind of file. The main path is the fixture's helper: it runs the settings in the
 * model, saves the result, starts the command-line program with the arguments the model exports
 * and compares the two files byte by byte. The other tests cover the choice of format by name, the
 * refusal to save as sound what has no sample rate, the listed signals and the messages for
 * unreadable files.
 */
#include "cli/CliProcess.h"
#include "tests/studio/StudioFixture.h"

#include <stdexcept>

using namespace wshrink;

namespace {

// Adds the comparison with the command-line program to the shared fixture. A test must open an
// input in the model before it calls the helper.
class SignalInputTest : public StudioFixture {
protected:
    // Saves the result of the settings under the name and expects the bytes that wshrink-cli
    // writes with the command exported for the same name.
    void expectTheCommandsBytes(const DenoiseSettings& settings, const std::string& name) {
        model.setSettings(settings);
        model.waitForPreview();
        // Saving is compared only for a result that belongs to the settings just given. A failed
        // ASSERT leaves this helper but not the test that called it, so the remaining cases still
        // run.
        ASSERT_TRUE(model.previewIsCurrent());
        // The two names differ in their prefix only. The suffix must be the same for both, since
        // it chooses the format.
        const std::string ours = dir.file("studio-" + name), theirs = dir.file("cli-" + name);
        model.save(ours);
        const CliProcess::Outcome cli =
            CliProcess::run(WSHRINK_CLI, model.commandArguments(theirs), dir.file(""));
        // Checked before the files are compared, so that a failed command shows its own error text
        // rather than a mere difference of bytes.
        ASSERT_EQ(cli.status, 0) << cli.err;
        EXPECT_EQ(TempDir::read(ours), TempDir::read(theirs));
    }
};

// What the window saves is what wshrink-cli writes with the command the window exports, for
// every format and a spread of settings.
TEST_F(SignalInputTest, SavingWritesTheBytesOfTheExportedCommand) {
    struct Input {
        const char* name;
        std::string path;
        // Index into the signals of the file, counted from 0. In a table the time column t is 0,
        // so a is 1 and b is 2; in a WAV file 1 is the second channel.
        int signal;
    };
    // The suffix .dat names no table format, so the semicolons in the lines of table.dat have to
    // show that it is one.
    const std::vector<Input> inputs = {
        {"sample file", samplesFile("in.txt", 300), 0},
        {"CSV, column a", table("in.csv", ',', 300), 1},
        {"TSV, column b", table("in.tsv", '\t', 257), 2},
        {"a table by its lines", table("table.dat", ';', 200), 1},
        {"WAV, second channel", sound("in.wav", 2, 256), 1},
    };
    const std::vector<DenoiseSettings> settings = {
        {},
        settingsWith([](DenoiseSettings& s) {
            s.rule = DenoiseRule::sure;
            s.thresholding = DenoiseThresholding::soft;
        }),
        settingsWith([](DenoiseSettings& s) {
            s.wavelet = "db4";
            s.levels = 3;
            s.boundary = DenoiseBoundary::periodic;
            s.shifts = 1;
        }),
        settingsWith([](DenoiseSettings& s) {
            s.noise = DenoiseNoise::given;
            s.sigma = 0.07;
            s.shifts = 4;
            s.rule = DenoiseRule::ebayes;
        }),
        settingsWith([](DenoiseSettings& s) {
            s.threshold = 0.2;
            s.thresholding = DenoiseThresholding::soft;
            s.treatLevels = std::pair(1, 3);
        }),
        settingsWith([](DenoiseSettings& s) {
            s.rule = DenoiseRule::bayes;
            // Level 1 is left to the rule bayes and level 2 gets 0.3, so rule and typed threshold
            // work in the same run.
            s.levelThresholds = {std::nullopt, 0.3};
        }),
    };
    for (const Input& in : inputs) {
        // The file is opened once and then run with all six settings, which makes 30 comparisons
        // for the five inputs. Each call replaces the settings as a whole, so no choice is left
        // over from the one before.
        open(in.path, in.signal);
        for (const DenoiseSettings& s : settings) {
            SCOPED_TRACE(std::string(in.name) + ": " + s.summary());
            // The name has no suffix, so it asks for no format of its own.
            expectTheCommandsBytes(s, "out");
        }
    }
}

// The name of the file saved chooses its format, as -o's does.
TEST_F(SignalInputTest, TheSavedNameChoosesTheFormatAsTheCommandsDoes) {
    struct Case {
        const char* name;
        std::string input;
        int signal;
        const char* target;
    };
    // The inputs are all written while this list is built, before the first case runs, so inputs
    // of the same format need different names.
    const std::vector<Case> cases = {
        {"CSV as TSV", table("in.csv", ',', 200), 2, "out.tsv"},
        {"CSV as text keeps its shape", table("a.csv", ',', 200), 1, "out.txt"},
        {"samples as CSV", samplesFile("in.txt", 200), 0, "out.csv"},
        {"WAV channel as a sample file", sound("in.wav", 2, 256), 1, "out.txt"},
        {"WAV as CSV", sound("b.wav", 2, 256), 0, "out.csv"},
        {"WAV as FLAC", sound("c.wav", 2, 256), 1, "out.flac"},
        {"another suffix keeps the input's format", table("d.csv", ',', 100), 1, "out.dat"},
    };
    // The settings stay the same in all cases, so that only the input and the name of the target
    // vary.
    DenoiseSettings sure;
    sure.rule = DenoiseRule::sure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.input, c.signal);
        expectTheCommandsBytes(sure, c.target);
    }
}

// A WAV file needs a sample rate, which neither of these inputs has. The save must fail with a
// message that says so.
TEST_F(SignalInputTest, ASampleFileOrTableIsNoSoundFile) {
    for (const std::string& input : {samplesFile("in.txt", 100), table("in.csv", ',', 100)}) {
        SCOPED_TRACE(input);
        // Picks a valid signal for both inputs: a sample file has one signal and 1 % 1 is 0, while
        // the table has three and 1 % 3 is 1, column a.
        open(input, 1 % static_cast<int>(SignalInput::open(input)->signalNames().size()));
        // The target exists beforehand with known content, so that the last check can show that
        // the refused save neither emptied nor replaced it.
        const std::string target = dir.write("out.wav", "kept");
        try {
            model.save(target);
            // Reached only if save() did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "saved a sound file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("which has no sample rate"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(TempDir::read(target), "kept");
    }
}

TEST_F(SignalInputTest, ListsTheSignalsOfEachFormat) {
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::string> names;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {"sample file", samplesFile("in.txt", 40), {"samples"}, 40},
        {"CSV with a time column", table("in.csv", ',', 30), {"t", "a", "b"}, 30},
        {"WAV of three channels",
         sound("in.wav", 3, 64),
         {"channel 1", "channel 2", "channel 3"},
         64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = SignalInput::open(c.path);
        EXPECT_EQ(input->signalNames(), c.names);
        // Reads the last signal, so an index that is off by one at the end would show. The header
        // line of a table does not count as a sample: 30 rows give 30.
        EXPECT_EQ(input->samples(static_cast<int>(c.names.size()) - 1).size(), c.samples);
        // Sound files report the 8000 they were written with, and the other formats report no rate
        // at all instead of zero.
        EXPECT_EQ(input->sampleRate(), input->isSound() ? std::optional(8000) : std::nullopt);
    }
}

// Every failure must arrive as a std::runtime_error whose text helps the user, so a part of the
// message is checked and not just the type.
TEST_F(SignalInputTest, AFileThatIsNoSignalSaysWhy) {
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    // The broken sound file stops right after the name of its first chunk; for it only the file
    // name is expected in the message.
    const std::vector<Case> cases = {
        {"missing", dir.file("missing.txt"), "No such file or directory"},
        {"no number", dir.write("words.txt", "hello\n"), "no number"},
        {"a table without numbers", dir.write("words.csv", "a,b\nx,y\n"), "column"},
        {"a broken sound file", dir.write("broken.wav", "RIFF1234WAVEfmt "), "broken.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SignalInput::open(c.path);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
