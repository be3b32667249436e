#include "cli/output/SignalMetrics.h"
#include "tests/cli/CliFixture.h"

#include <cmath>

namespace {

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
    EXPECT_EQ(toOutput.out, read("o.txt"));
    EXPECT_EQ(toOutput.err, figures);
}

TEST_F(CompareTest, ReadsTheReferenceWithTheSameSampleCount) {
    const CliProcess::Outcome outcome = cli({"-l", "0", "-n", "6", "in.txt", "-c", "ref.txt"});
    EXPECT_EQ(outcome.status, 0);
    // Two more zeros on both sides add nothing to either energy.
    EXPECT_EQ(outcome.err, "source: RMSE 4.564355e-01, SNR 5.05 dB\n"
                           "result: RMSE 4.564355e-01, SNR 5.05 dB\n");
}

} // namespace
