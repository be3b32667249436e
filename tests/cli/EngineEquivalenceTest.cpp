#include "tests/cli/CliFixture.h"

#include "series/WSeries.h"
#include "shrinkage/shrinkLayers.h"

#include <memory>

using namespace wshrink;

namespace {

const std::string noisy = EXAMPLES_DIR "/doppler-noisy.txt";

struct Parameters {
    int samples, order, layers;
    const char* parameter;
};

// The window's defaults, other wavelets and depths, more samples than the file holds, layers
// beyond the possible depth (with warnings, few enough to be passed on in full), no sample count,
// and every level but no layer.
const Parameters cases[] = {
    {2048, 8, 1, "4.0"}, {512, 8, 1, "4.0"}, {512, 4, 3, "3.5"}, {3000, 30, 8, "4"},
    {100, 2, 8, "2.5"},  {0, 8, 1, "4"},     {2048, 8, -1, "4"}, {2048, 31, 5, "1e0"},
};

struct Saved {
    std::string file;
    std::string diagnostics;
};

// The window's Open data for shrinkage, Shrinkage and Save, as the engine runs them.
Saved openShrinkSave(const Parameters& p, const TempDir& dir) {
    CapturedDiagnostics diagnostics;
    auto source = std::make_unique<WSeries>(p.samples);
    auto result = std::make_unique<WSeries>(p.samples);
    source->ReadASCII(noisy.c_str());
    shrinkLayers(*source, p.order, p.layers, std::stod(p.parameter), *result);
    const std::string name = dir.file("window.txt");
    result->DumpASCII(name.c_str(), 0);
    return {TempDir::read(name), diagnostics.text()};
}

std::vector<std::string> optionsOf(const Parameters& p) {
    return {"-n", std::to_string(p.samples), "-k", std::to_string(p.order),
            "-l", std::to_string(p.layers),  "-p", p.parameter};
}

class EngineEquivalenceTest : public CliFixture {};

TEST_F(EngineEquivalenceTest, WritesTheBytesOfTheWindowsSaveToAFileAndToStandardOutput) {
    for (const Parameters& p : cases) {
        SCOPED_TRACE(testing::PrintToString(optionsOf(p)));
        const Saved window = openShrinkSave(p, dir);

        std::vector<std::string> toFile = optionsOf(p);
        toFile.insert(toFile.end(), {noisy, "-o", "out.txt"});
        const CliProcess::Outcome file = cli(toFile);
        EXPECT_EQ(file.status, 0);
        EXPECT_TRUE(read("out.txt") == window.file);
        EXPECT_EQ(file.err, window.diagnostics);
        EXPECT_EQ(file.out, "");

        std::vector<std::string> toOutput = optionsOf(p);
        toOutput.push_back(noisy);
        const CliProcess::Outcome output = cli(toOutput);
        EXPECT_TRUE(output.out == window.file);
        EXPECT_EQ(output.err, window.diagnostics);
    }
}

TEST_F(EngineEquivalenceTest, WithoutSamplesTakesAsManyAsTheFileHolds) {
    const Saved window = openShrinkSave({2048, 8, 1, "4.0"}, dir);
    EXPECT_TRUE(cli({noisy}).out == window.file);
}

// One warning per pass beyond the depth would be 2^31 of them: the same text many times in a row
// is passed on three times and then counted.
TEST_F(EngineEquivalenceTest, AWarningRepeatedManyTimesIsCounted) {
    const CliProcess::Outcome outcome = cli({"-n", "100", "-k", "2", "-l", "2147483647", noisy});
    EXPECT_EQ(outcome.status, 0);
    const std::string pass = "statisticsLayer() warning: Selected layer with maximum number 5.\r\n"
                             "getLayer() warning: Selected layer with maximum number 5.\r\n";
    EXPECT_EQ(outcome.err, pass + pass + pass + pass + "... repeated " +
                               std::to_string(2147483647LL - 5 - 4) + " more times\r\n");
}

TEST_F(EngineEquivalenceTest, EngineWarningsGoToStandardErrorOnly) {
    const CliProcess::Outcome outcome = cli({"-n", "100", "-k", "2", "-l", "12", noisy});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("statisticsLayer() warning: Selected layer with maximum number"),
              std::string::npos);
    EXPECT_EQ(outcome.out.find("warning"), std::string::npos);
}

// Standard output may be a file that others write to as well: the result must land where the
// descriptor stands and move it on, as any write to standard output would.
TEST_F(EngineEquivalenceTest, WritesThroughTheSharedStandardOutput) {
    write("in.txt", "1 2");
    const int shared = open(dir.file("log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(shared, 0);
    ASSERT_EQ(::write(shared, "before\n", 7), 7);
    EXPECT_EQ(cli({"-l", "0", "in.txt"}, "", {.standardOutput = shared}).status, 0);
    ASSERT_EQ(::write(shared, "after\n", 6), 6);
    close(shared);
    EXPECT_EQ(read("log.txt"), "before\n1.000000e+00 \r\n2.000000e+00 \r\nafter\n");
}

} // namespace
