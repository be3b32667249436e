#include "cli/plot/PlotFile.h"
#include "tests/cli/CliFixture.h"

#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace {

const std::string noisy = EXAMPLES_DIR "/doppler-noisy.txt";

class SaveTest : public CliFixture {};

// The result and the plot appear both or neither: one file named twice is refused before
// anything is written, and a plot that cannot be written leaves the result unwritten.
TEST_F(SaveTest, TheResultAndThePlotAppearBothOrNeither) {
    if (!PlotFile::available())
        GTEST_SKIP() << "built without the chart";
    mkdir(dir.file("folder.png").c_str(), 0755);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"-o", "x.svg", "--plot", "x.svg"},
         2,
         "wshrink-cli: --plot and --output name the same file 'x.svg'\n"},
        {{"-o", "x.svg", "--plot", "./x.svg"},
         2,
         "wshrink-cli: --plot and --output name the same file './x.svg'\n"},
        {{"-o", "out.txt", "--plot", "folder.png"},
         1,
         "wshrink-cli: cannot write the plot to 'folder.png': Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"-n", "64", noisy};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliProcess::Outcome outcome = cli(args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_EQ(names(), std::vector<std::string>{"folder.png"});
    }
}

// A report or a result that cannot reach standard output is an error with its reason.
TEST_F(SaveTest, StandardOutputThatTakesNothingIsAnError) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const CliProcess::Outcome report =
        cli({"-n", "64", noisy, "-c", noisy, "-o", "out.txt"}, "", {.standardOutput = full});
    close(full);
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.err,
              "wshrink-cli: cannot write to standard output: No space left on device\n");

    const CliProcess::Outcome closed =
        cli({"-n", "64", noisy}, "", {.standardOutput = ProcessSetup::closedOutput});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err,
              "wshrink-cli: cannot write the result to standard output: Bad file descriptor\n");

    const CliProcess::Outcome help =
        cli({"--help"}, "", {.standardOutput = ProcessSetup::closedOutput});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, "wshrink-cli: cannot write to standard output: Bad file descriptor\n");
}

// Interrupted at any moment, a run leaves the old result or the whole new one, and nothing else:
// no new file half written under the final name, no hidden file beside it.
TEST_F(SaveTest, AnInterruptedSaveLeavesNothingBehind) {
    std::string many;
    for (int i = 0; i < 1 << 18; ++i)
        many += std::to_string(i % 97) + ".25\n";
    write("in.txt", many);
    const CliProcess::Outcome whole = cli({"-l", "0", "in.txt", "-o", "whole.txt"});
    ASSERT_EQ(whole.status, 0);
    const std::string expected = read("whole.txt");
    std::vector<std::string> args = {"-l", "0", "in.txt", "-o", "out.txt"};
    if (PlotFile::available())
        args.insert(args.end(), {"--plot", "plot.svg"});
    const std::vector<std::string> afterwards[] = {{"in.txt", "whole.txt"},
                                                   {"in.txt", "out.txt", "whole.txt"},
                                                   {"in.txt", "out.txt", "plot.svg", "whole.txt"}};
    int trial = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        for (int delay = 10; delay <= 250; delay += 60, ++trial) {
            SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay) +
                         " ms");
            const pid_t child = start(args);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            kill(child, signal);
            CliProcess::wait(child);
            const std::vector<std::string> left = names();
            EXPECT_TRUE(std::find(std::begin(afterwards), std::end(afterwards), left) !=
                        std::end(afterwards))
                << testing::PrintToString(left);
            if (exists("out.txt")) {
                EXPECT_TRUE(read("out.txt") == expected);
            }
            std::remove(dir.file("out.txt").c_str());
            std::remove(dir.file("plot.svg").c_str());
        }
    }
}

// A reader that goes away after the first line ends the run (by SIGPIPE, as in any pipeline)
// and leaves nothing in the temporary directory or beside the input.
TEST_F(SaveTest, ABrokenPipeLeavesNothingBehind) {
    std::string many;
    for (int i = 0; i < 1 << 18; ++i)
        many += "1.5\n";
    write("in.txt", many);
    mkdir(dir.file("tmp").c_str(), 0755);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0); // the child holds no read end of its own
    const pid_t child =
        start({"-l", "0", "in.txt"},
              {.standardOutput = ends[1], .environment = {{"TMPDIR", dir.file("tmp")}}});
    close(ends[1]);
    char line[16];
    ASSERT_EQ(::read(ends[0], line, sizeof line), static_cast<ssize_t>(sizeof line));
    close(ends[0]);
    const CliProcess::Outcome outcome = CliProcess::wait(child);
    EXPECT_TRUE(outcome.status == 128 + SIGPIPE || outcome.status == 1) << outcome.status;
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}

// A name that leads to a pipe or a device through links, such as /dev/stdout, is written through.
TEST_F(SaveTest, WritesThroughALinkToAPipe) {
    write("in.txt", "1 2");
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const pid_t child =
        start({"-l", "0", "in.txt", "-o", "/dev/stdout"}, {.standardOutput = ends[1]});
    close(ends[1]);
    std::string out;
    char block[256];
    for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;)
        out.append(block, static_cast<std::size_t>(n));
    close(ends[0]);
    const CliProcess::Outcome outcome = CliProcess::wait(child);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(out, "1.000000e+00 \r\n2.000000e+00 \r\n");
}

} // namespace
