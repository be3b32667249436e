/*
 * Checks the RMSE and SNR figures first on SignalMetrics with series built in memory, then as
 * wshrink-cli prints them for a run with -c. The fixture's text files hold the numbers of the
 * first unit test, so the same hand-worked figures serve both. The command-line runs pass -l 0,
 * for which the source and result lines are expected to agree, so the expected text follows from
 * the inputs alone.
 */
#include "cli/output/SignalMetrics.h"
#include "tests/cli/CliFixture.h"
#include "tests/cli/SoundFiles.h"

#include <cmath>

using namespace wshrink;

namespace {

// The resize has to come first, because the copy writes through the raw data pointer and checks no
// bounds.
void fill(WSeries& series, const std::vector<double>& values) {
    series.resize(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), series.data);
}

TEST(SignalMetricsTest, MeasuresRmseAndSnrAgainstTheReference) {
    WSeries reference, signal;
    fill(reference, {1, -1, 1, -1});
    fill(signal, {1.5, -1, 1, -2});
    // Squared errors 0.25 + 1 over four samples; reference energy 4.
    const SignalMetrics metrics(signal, reference);
    EXPECT_DOUBLE_EQ(metrics.rmse(), std::sqrt(1.25 / 4));
    // The ratio is 4 / 1.25 = 3.2, and 10 * log10(3.2) is the 5.05 dB of the text below.
    EXPECT_DOUBLE_EQ(metrics.snrDecibels(), 10 * std::log10(4 / 1.25));
    EXPECT_EQ(metrics.text(), "RMSE 5.590170e-01, SNR 5.05 dB");
}

TEST(SignalMetricsTest, AnExactMatchHasAnInfiniteSnr) {
    WSeries reference, zero;
    fill(reference, {3, 4});
    const SignalMetrics same(reference, reference);
    EXPECT_EQ(same.rmse(), 0.0);
    EXPECT_EQ(same.text(), "RMSE 0.000000e+00, SNR inf dB");
    fill(zero, {0, 0});
    // Zero against zero would be 0 / 0, yet it must count as an exact match and not print nan. A
    // zero reference with a real error is the opposite end: RMSE sqrt(25 / 2) and the logarithm of
    // 0.
    EXPECT_EQ(SignalMetrics(zero, zero).text(), "RMSE 0.000000e+00, SNR inf dB");
    EXPECT_EQ(SignalMetrics(reference, zero).text(), "RMSE 3.535534e+00, SNR -inf dB");
}

class CompareTest : public CliFixture {
protected:
    void SetUp() override {
        write("in.txt", "1.5 -1 1 -2");
        write("ref.txt", "1 -1 1 -1");
    }
    const std::string figures = "source: RMSE 5.590170e-01, SNR 5.05 dB\n"
                                "result: RMSE 5.590170e-01, SNR 5.05 dB\n";
};

// Standard output carries the figures only when the result goes elsewhere.
TEST_F(CompareTest, PrintsTheFiguresBesideTheResult) {
    const CliProcess::Outcome toFile = cli({"-l", "0", "in.txt", "-c", "ref.txt", "-o", "o.txt"});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_EQ(toFile.out, figures);
    EXPECT_EQ(toFile.err, "");

    const CliProcess::Outcome toOutput = cli({"-l", "0", "in.txt", "-c", "ref.txt"});
    // Relies on the run above having written o.txt: the result must be the same bytes by either
    // route.
    EXPECT_EQ(toOutput.out, read("o.txt"));
    EXPECT_EQ(toOutput.err, figures);
}

// Each denoised column or channel against the same one of the reference, named; a kept column
// (the time) is not scored.
TEST_F(CompareTest, ScoresEachColumnOfATableAndEachChannelOfASoundFile) {
    // Column a repeats the fixture's numbers and so its figures; column b equals its reference,
    // hence the infinite SNR.
    write("in.csv", "t,a,b\n0,1.5,3\n1,-1,4\n2,1,3\n3,-2,4\n");
    write("ref.csv", "t,a,b\n0,1,3\n1,-1,4\n2,1,3\n3,-1,4\n");
    const CliProcess::Outcome table = cli({"-l", "0", "in.csv", "-c", "ref.csv", "-o", "o.csv"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, "source column 'a': RMSE 5.590170e-01, SNR 5.05 dB\n"
                         "result column 'a': RMSE 5.590170e-01, SNR 5.05 dB\n"
                         "source column 'b': RMSE 0.000000e+00, SNR inf dB\n"
                         "result column 'b': RMSE 0.000000e+00, SNR inf dB\n");

    // Samples are interleaved, so channel 1 is 0.5, -0.25, 0.5, -0.5. Against the reference three
    // samples are off by 0.25: RMSE sqrt(0.1875 / 4), SNR 10 * log10(0.25 / 0.1875) = 1.25 dB.
    writeSound(dir.file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
               {0.5, 0.25, -0.25, 0.25, 0.5, 0.25, -0.5, 0.25});
    writeSound(dir.file("ref.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
               {0.25, 0.25, -0.25, 0.25, 0.25, 0.25, -0.25, 0.25});
    const CliProcess::Outcome sound =
        cli({"-l", "0", "in.wav", "-c", "ref.wav", "--channel", "1", "-o", "o.wav"});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out, "source channel 1: RMSE 2.165064e-01, SNR 1.25 dB\n"
                         "result channel 1: RMSE 2.165064e-01, SNR 1.25 dB\n");

    const CliProcess::Outcome mismatch = cli({"-l", "0", "in.wav", "-c", "in.txt", "-o", "o.wav"});
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_EQ(mismatch.err, "wshrink-cli: 'in.txt' holds 1 channels and 'in.wav' 2\n");
}

TEST_F(CompareTest, ReadsTheReferenceWithTheSameSampleCount) {
    // The mean now runs over six samples, sqrt(1.25 / 6), while the SNR keeps its ratio of 4 to
    // 1.25.
    const CliProcess::Outcome outcome = cli({"-l", "0", "-n", "6", "in.txt", "-c", "ref.txt"});
    EXPECT_EQ(outcome.status, 0);
    // Two more zeros on both sides add nothing to either energy.
    EXPECT_EQ(outcome.err, "source: RMSE 4.564355e-01, SNR 5.05 dB\n"
                           "result: RMSE 4.564355e-01, SNR 5.05 dB\n");
}

} // namespace
