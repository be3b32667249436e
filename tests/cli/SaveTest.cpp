#include "cli/plot/PlotFile.h"
#include "tests/cli/CliFixture.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace wshrink;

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

// The new contents reach the disk before they take the target's name, and the folder after: the
// system calls of a save, traced, show a flush of the file before the link or rename that names
// it, and a flush after it. A fresh name (linked in one step) and a replaced file (renamed).
TEST_F(SaveTest, FlushesBeforeTheNewFileTakesItsName) {
    write("in.txt", "1 2 3 4");
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    // The leak checker of a sanitized build cannot work under a tracer.
    const char* sanitizing = std::getenv("ASAN_OPTIONS");
    const ProcessSetup traced{
        .environment = {
            {"ASAN_OPTIONS", std::string(sanitizing ? sanitizing : "") + ":detect_leaks=0"}}};
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "fresh");
        if (replacing)
            write("out.txt", "old");
        const CliProcess::Outcome outcome =
            CliProcess::run("/usr/bin/strace",
                            {"-f", "-o", dir.file("trace"), "-e",
                             "trace=openat,fsync,fdatasync,linkat,rename,renameat2", WSHRINK_CLI,
                             "-l", "0", "in.txt", "-o", "out.txt"},
                            dir.file(""), "", traced);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // The descriptor each name's contents were written through, and those flushed so far.
        std::map<std::string, std::string> writtenThrough;
        std::set<std::string> flushed;
        bool placed = false, flushedAfter = false;
        std::istringstream trace(read("trace"));
        std::smatch match;
        const std::regex opened(R"re(openat\(AT_FDCWD, "([^"]+)", O_WRONLY[^)]*\) = (\d+))re"),
            flush(R"re(f(?:data)?sync\((\d+)\) += 0)re"),
            linked(R"re(linkat\(AT_FDCWD, "/proc/self/fd/(\d+)", AT_FDCWD, "([^"]+)")re"),
            renamed(R"re(rename\("([^"]+)", "([^"]+)"\))re");
        for (std::string line; std::getline(trace, line);) {
            if (std::regex_search(line, match, opened)) {
                writtenThrough[match[1]] = match[2];
                flushed.erase(match[2]);
            } else if (std::regex_search(line, match, flush)) {
                flushed.insert(match[1]);
                flushedAfter = placed;
            } else if (std::regex_search(line, match, linked)) {
                EXPECT_TRUE(flushed.contains(match[1])) << line;
                writtenThrough[match[2]] = match[1];
                placed = placed || match[2] == "out.txt";
            } else if (std::regex_search(line, match, renamed)) {
                EXPECT_TRUE(flushed.contains(writtenThrough[match[1]])) << line;
                placed = placed || match[2] == "out.txt";
            }
        }
        EXPECT_TRUE(placed);
        EXPECT_TRUE(flushedAfter);
        EXPECT_EQ(read("out.txt"),
                  "1.000000e+00 \r\n2.000000e+00 \r\n3.000000e+00 \r\n4.000000e+00 \r\n");
    }
}

} // namespace
