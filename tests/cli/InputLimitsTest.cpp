#include "tests/cli/CliFixture.h"

#include "platform/AvailableMemory.h"

#include <atomic>
#include <csignal>
#include <thread>

using namespace wshrink;

namespace {

class InputLimitsTest : public CliFixture {};

// A writer that feeds "1\n" into a pipe until the reader goes away, as `yes 1` does.
class EndlessInput {
public:
    EndlessInput() {
        std::signal(SIGPIPE, SIG_IGN);
        if (pipe(ends) != 0)
            ends[0] = ends[1] = -1;
        writer = std::thread([this] {
            std::string block;
            for (int i = 0; i < 2048; ++i)
                block += "1\n";
            while (::write(ends[1], block.data(), block.size()) > 0) {
            }
        });
    }
    ~EndlessInput() {
        close(ends[0]);
        writer.join();
        close(ends[1]);
        std::signal(SIGPIPE, SIG_DFL);
    }
    int readEnd() const { return ends[0]; }
    // The reader's end is also held here; closing it lets the writer stop.
    void stop() {
        close(ends[0]);
        ends[0] = -1;
    }

private:
    int ends[2];
    std::thread writer;
};

// Standard input is read as a stream: with -n the run ends after N numbers, however much follows.
TEST_F(InputLimitsTest, StandardInputEndsAfterTheSamplesAskedFor) {
    EndlessInput input;
    const CliProcess::Outcome outcome =
        cli({"-n", "512", "-l", "0", "-"}, "", {.standardInput = input.readEnd()});
    input.stop();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::string expected;
    for (int i = 0; i < 512; ++i)
        expected += "1.000000e+00 \r\n";
    EXPECT_TRUE(outcome.out == expected);
}

// No run needs the temporary directory: reading standard input and writing standard output work
// with TMPDIR empty, missing or naming a file, and leave nothing there.
TEST_F(InputLimitsTest, NeedsNoTemporaryDirectory) {
    const std::string aFile = write("a-file", "");
    for (const std::string& tmpdir : {std::string(), dir.file("missing"), aFile}) {
        SCOPED_TRACE(tmpdir);
        const CliProcess::Outcome outcome =
            cli({"-l", "0", "-"}, "1 2", {.environment = {{"TMPDIR", tmpdir}}});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "1.000000e+00 \r\n2.000000e+00 \r\n");
    }
    EXPECT_EQ(names(), std::vector<std::string>{"a-file"});
}

// A number of 32 MB of digits is read in bounded memory, and as strtod reads it.
TEST_F(InputLimitsTest, AHugeNumberTakesBoundedMemory) {
    write("small.txt", "1.5\n");
    std::string digits = "0.";
    digits.append(32 << 20, '3');
    write("huge.txt", digits + "\n");
    const CliProcess::Outcome small = cli({"-l", "0", "small.txt"});
    const CliProcess::Outcome huge = cli({"-l", "0", "huge.txt"});
    EXPECT_EQ(huge.status, 0) << huge.err;
    EXPECT_EQ(huge.out, "3.333333e-01 \r\n");
    EXPECT_LT(huge.maxResidentKilobytes - small.maxResidentKilobytes, 16 << 10);
}

// The series are allocated lazily, so a count far beyond memory must be refused before the
// samples are written.
TEST_F(InputLimitsTest, ACountBeyondMemoryIsRefusedAtOnce) {
    const std::optional<double> available = AvailableMemory::bytes();
    if (!available || *available > 2147483647.0 * 40)
        GTEST_SKIP() << "this machine has the memory for 2^31 samples";
    write("in.txt", "1 2 3");
    const CliProcess::Outcome outcome = cli({"-n", "2147483647", "in.txt", "-o", "out.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("wshrink-cli: not enough memory for 2147483647 samples (needs 85.9 "
                                "GB, ",
                                0),
              0u)
        << outcome.err;
    EXPECT_NE(outcome.err.find(" GB available)\n"), std::string::npos) << outcome.err;
    EXPECT_FALSE(exists("out.txt"));
}

} // namespace
