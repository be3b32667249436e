#include "tests/cli/CliFixture.h"
#include "tests/cli/SoundFiles.h"

#include <cmath>
#include <cstdint>

using namespace wshrink;

namespace {

struct Encoding {
    const char* name;
    int format;
    int channels;
    bool exact; // lossless: the samples come back as they were
};

const Encoding encodings[] = {
    {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, true},
    {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, true},
    {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3, true},
    {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, false},
};

class AudioTest : public CliFixture {};

// Zero layers change nothing: what comes back is the file's encoding, rate and samples.
TEST_F(AudioTest, RoundTripKeepsEncodingRateAndSamples) {
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.name);
        const std::vector<double> frames = tone(4096 * e.channels);
        writeSound(dir.file(e.name), e.format, e.channels, frames);
        const std::string name = e.name, target = "out" + name.substr(name.rfind('.'));
        const CliProcess::Outcome outcome = cli({e.name, "-l", "0", "-o", target});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const Sound in = readSound(dir.file(e.name)), out = readSound(dir.file(target));
        EXPECT_EQ(out.info.format, e.format);
        EXPECT_EQ(out.info.samplerate, 8000);
        EXPECT_EQ(out.info.channels, e.channels);
        if (e.exact)
            EXPECT_EQ(out.frames, in.frames);
        else
            EXPECT_NEAR(out.info.frames, in.info.frames, 1024);
    }
}

// A smoothed full-scale square wave rings past full scale; 16 bits cannot hold that.
TEST_F(AudioTest, ClippingIsCountedAndReported) {
    std::vector<double> square(2048);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 16) % 2 ? 32767.0 / 32768 : -1.0;
    writeSound(dir.file("square.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, square);
    const CliProcess::Outcome outcome =
        cli({"square.wav", "-l", "3", "-p", "100", "-o", "out.wav"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("samples clipped to full scale"), std::string::npos) << outcome.err;
    const Sound out = readSound(dir.file("out.wav"));
    EXPECT_EQ(out.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(out.frames.size(), square.size());
}

// A FLAC file whose header promises more samples than memory holds (or than a series can count)
// is refused before anything is allocated, instead of being killed by the kernel half way.
TEST_F(AudioTest, TooManySamplesAreAClearError) {
    struct Promise {
        std::uint64_t frames;
        const char* message;
    };
    for (const Promise& p :
         {Promise{(1ull << 31) - 2, "': not enough memory for 17179869168 samples"},
          Promise{1ull << 35, " holds more samples per channel than"}}) {
        SCOPED_TRACE(p.frames);
        writeSound(dir.file("big.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8,
                   std::vector<double>(8 * 4096));
        // The 36 bits of the total sample count end the 8 bytes at offset 18 (big-endian).
        std::string bytes = read("big.flac");
        std::uint64_t field = 0;
        for (int i = 18; i < 26; ++i)
            field = field << 8 | static_cast<unsigned char>(bytes[i]);
        field = (field & ~((1ull << 36) - 1)) | p.frames;
        for (int i = 25; i >= 18; --i, field >>= 8)
            bytes[i] = static_cast<char>(field & 0xff);
        write("big.flac", bytes);
        const CliProcess::Outcome outcome = cli({"big.flac", "-o", "out.flac"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err.rfind("wshrink-cli: 'big.flac'", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(p.message), std::string::npos) << outcome.err;
        EXPECT_FALSE(exists("out.flac"));
    }
}

// A series has at least one sample, so an empty file would come back one sample long.
TEST_F(AudioTest, AnEmptySoundFileIsAnError) {
    writeSound(dir.file("empty.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, {});
    const CliProcess::Outcome outcome = cli({"empty.wav", "-o", "out.wav"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "wshrink-cli: 'empty.wav' holds no samples\n");
    EXPECT_FALSE(exists("out.wav"));
}

TEST_F(AudioTest, ASoundResultNeedsAFile) {
    writeSound(dir.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, tone(64));
    const CliProcess::Outcome outcome = cli({"in.wav"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "wshrink-cli: 'in.wav' is a sound file: its result needs -o FILE\n");
    EXPECT_EQ(outcome.out, "");
}

} // namespace
