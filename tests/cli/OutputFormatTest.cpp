// The result takes the format that -o's name asks for, whatever the input's, or is refused with
// the reason.

#include "tests/cli/CliFixture.h"
#include "tests/cli/SoundFiles.h"

using namespace wshrink;

namespace {

// Zero layers leave every sample as it is, so that each result shows what was read.
struct FormatCase {
    const char* what;
    const char* input;
    // Extra options, appended after the ones that all cases share.
    std::vector<std::string> args;
    const char* target;
    int status;
    const char* expected; // the result's bytes, or the message's start for a refusal; none: sound
    // Only read when the status is 0 and expected is null; text results and refusals leave it at
    // 0.
    int soundFormat = 0;  // for a sound result
};

// Refusals in this table end with status 2. Cases share input files and most share target names,
// so the test clears the target before each run.
const FormatCase cases[] = {
    {"sample file to .txt", "in.txt", {}, "out.txt", 0, "1.500000e+00 \r\n2.500000e+00 \r\n"},
    {"sample file to .csv: a column", "in.txt", {}, "out.csv", 0, "1.5\n2.5\n"},
    {"sample file to .wav",
     "in.txt",
     {},
     "out.wav",
     2,
     "'out.wav' names a sound file, and 'in.txt' is a sample file, which has no sample rate"},
    {"table to .txt keeps its shape", "in.csv", {}, "out.txt", 0, "t,a,b\n0,1.5,2.5\n1,0.5,3.5\n"},
    {"table to .tsv", "in.csv", {}, "out.tsv", 0, "t\ta\tb\n0\t1.5\t2.5\n1\t0.5\t3.5\n"},
    {"table to .flac",
     "in.csv",
     {},
     "out.flac",
     2,
     "'out.flac' names a sound file, and 'in.csv' is a table"},
    {"mono sound to .txt",
     "mono.wav",
     {},
     "out.txt",
     0,
     "5.000000e-01 \r\n-2.500000e-01 \r\n1.250000e-01 \r\n0.000000e+00 \r\n"},
    {"mono sound to no suffix",
     "mono.wav",
     {},
     "out",
     0,
     "5.000000e-01 \r\n-2.500000e-01 \r\n1.250000e-01 \r\n0.000000e+00 \r\n"},
    {"stereo sound to .txt",
     "stereo.wav",
     {},
     "out.txt",
     2,
     "a sample file takes one channel, and 'stereo.wav' has 2 channels: choose one with "
     "--channel N"},
    {"stereo sound, --channel 2, to .txt",
     "stereo.wav",
     {"--channel", "2"},
     "out.txt",
     0,
     "-5.000000e-01 \r\n-2.500000e-01 \r\n"},
    {"--channel beyond the channels",
     "stereo.wav",
     {"--channel", "3"},
     "out.wav",
     2,
     "--channel: 3 but 'stereo.wav' has 2 channels"},
    {"stereo sound to .csv",
     "stereo.wav",
     {},
     "out.csv",
     0,
     "channel 1,channel 2\n0.5,-0.5\n0.25,-0.25\n"},
    {"WAV to FLAC", "mono.wav", {}, "out.flac", 0, nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"WAV to Ogg", "mono.wav", {}, "out.ogg", 0, nullptr, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

class OutputFormatTest : public CliFixture {
protected:
    void SetUp() override {
        write("in.txt", "1.5\n2.5\n");
        write("in.csv", "t,a,b\n0,1.5,2.5\n1,0.5,3.5\n");
        // The values are whole multiples of 1/32768 (0.5 is 16384 of them), so 16-bit storage
        // holds them exactly and the expected texts need no tolerance.
        writeSound(dir.file("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                   {0.5, -0.25, 0.125, 0.0});
        // Samples are interleaved: the first frame is 0.5 and -0.5, the second 0.25 and -0.25.
        // Channel 2 alone is therefore -0.5, -0.25, as the --channel 2 case expects.
        writeSound(dir.file("stereo.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
                   {0.5, -0.5, 0.25, -0.25});
    }
};

TEST_F(OutputFormatTest, TheResultTakesTheFormatOfItsNameOrIsRefused) {
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A result left by an earlier case would make a refusal look as if it had written a file,
        // or hide that a successful run wrote none. The inputs stay, since SetUp runs once for the
        // whole table.
        std::filesystem::remove(dir.file(c.target));
        std::vector<std::string> args{c.input, "-l", "0", "-o", c.target};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliProcess::Outcome outcome = cli(args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status != 0) {
            // rfind with position 0 can match only at the very start, so this tests for a prefix
            // and lets the message go on after the expected part.
            EXPECT_EQ(outcome.err.rfind(std::string("wshrink-cli: ") + c.expected, 0), 0u)
                << outcome.err;
            EXPECT_FALSE(exists(c.target));
            continue;
        }
        EXPECT_EQ(outcome.err, "");
        // A text result is compared byte for byte, line ends included: "\r\n" after a space in
        // sample files, "\n" in tables.
        if (c.expected) {
            EXPECT_EQ(read(c.target), c.expected);
            continue;
        }
        // A sound result is decoded again and compared with its input, as its bytes depend on the
        // encoder.
        const Sound in = readSound(dir.file(c.input)), out = readSound(dir.file(c.target));
        EXPECT_EQ(out.info.format, c.soundFormat);
        EXPECT_EQ(out.info.samplerate, in.info.samplerate);
        EXPECT_EQ(out.info.channels, in.info.channels);
        // The mask drops the container and keeps the encoding. 16-bit FLAC is lossless, so its
        // frames must equal the input's; Vorbis is lossy, so only format, rate and channels are
        // compared.
        if ((c.soundFormat & SF_FORMAT_SUBMASK) != SF_FORMAT_VORBIS) {
            EXPECT_EQ(out.frames, in.frames);
        }
    }
}

} // namespace
