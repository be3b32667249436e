/*
 * Checks that SoundPlayer::pcm16 gives two bytes per sample, low byte first, by rebuilding each
 * word and comparing it with a table.
 */
#include "studio/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Full scale at 1.0 as the sound files read it: rounded to nearest (ties to even), clipped.
TEST(SoundPlayerTest, SamplesBecomeSixteenBitWordsClippedToFullScale) {
    struct Case {
        double sample;
        std::int16_t word;
    };
    // 1.0 scales to 32768, one past the largest word, so it becomes 32767. The ties 1.5 and 0.5 go
    // to the even 2 and 0. Infinity gives 0 and is not clipped.
    const std::vector<Case> cases = {
        {0.0, 0},
        {0.5, 16384},
        {-0.25, -8192},
        {1.0, 32767},
        {-1.0, -32768},
        {3.0, 32767},
        {-3.0, -32768},
        {1.5 / 32768, 2},
        {0.5 / 32768, 0},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    std::vector<double> samples;
    for (const Case& c : cases)
        samples.push_back(c.sample);
    const QByteArray bytes = SoundPlayer::pcm16(samples);
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(2 * cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Unsigned, as a negative low byte would sign-extend and overwrite the high byte in the
        // OR.
        const auto low = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i)]);
        const auto high = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i + 1)]);
        EXPECT_EQ(static_cast<std::int16_t>(low | (high << 8)), cases[i].word)
            << "sample " << cases[i].sample;
    }
}

} // namespace
