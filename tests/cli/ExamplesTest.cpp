/*
 * Runs the example generator into a temporary directory and requires its eight series, four
 * signals each plain and noisy, to equal the committed files byte for byte.
 */
#include "support/TestSupport.h"
#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wshrink;

namespace {

TEST(ExamplesTest, TheGeneratorReproducesExamplesByteForByte) {
    TempDir dir;
    const CliProcess::Outcome outcome = CliProcess::run(GEN_EXAMPLES, {dir.file("")}, dir.file(""));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const char* signal : {"blocks", "bumps", "heavisine", "doppler"})
        for (const char* kind : {"", "-noisy"}) {
            const std::string name = std::string(signal) + kind + ".txt";
            SCOPED_TRACE(name);
            const std::string committed = TempDir::read(EXAMPLES_DIR "/" + name);
            EXPECT_EQ(std::count(committed.begin(), committed.end(), '\n'), 2048);
            // EXPECT_TRUE around the comparison keeps a mismatch from printing two texts of 2048
            // lines.
            EXPECT_TRUE(TempDir::read(dir.file(name)) == committed);
        }
}

} // namespace
