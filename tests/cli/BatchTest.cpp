#include "tests/cli/CliFixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

using namespace wshrink;

namespace {

class BatchTest : public CliFixture {
protected:
    void SetUp() override {
        std::string samples, table = "t,a,b\n";
        for (int i = 0; i < 64; ++i) {
            samples += std::to_string((i * 29) % 13) + "\n";
            table += std::to_string(i) + "," + std::to_string(i % 5) + "," +
                     std::to_string((i * 7) % 3) + "\n";
        }
        write("one.txt", samples);
        write("two.csv", table);
        write("three.txt", samples + samples);
        write("bad.csv", "a,b\n1,2\n3,oops\n");
        mkdir(dir.file("out").c_str(), 0755);
    }
};

// Each good file is written as a run on its own would write it, the bad one is reported in one
// line and the exit status tells that something failed.
TEST_F(BatchTest, ABadFileIsReportedAndTheOthersGoOn) {
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const CliProcess::Outcome outcome =
            cli({"-j", jobs, "one.txt", "two.csv", "bad.csv", "three.txt", "-o", "out"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "wshrink-cli: 'bad.csv' line 3, column 2 ('b'): 'oops' is not a "
                               "finite number (the decimal point is a full stop)\n");
        for (const char* name : {"one.txt", "two.csv", "three.txt"}) {
            ASSERT_EQ(cli({name, "-o", "alone"}).status, 0);
            EXPECT_EQ(read(std::string("out/") + name), read("alone")) << name;
        }
        EXPECT_FALSE(exists("out/bad.csv"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("out")), {}), 3);
    }
}

// Files saved on many threads at once all get the mode that the umask leaves.
TEST_F(BatchTest, EveryResultGetsTheModeOfTheUmask) {
    std::vector<std::string> args = {"-j", "8"};
    for (int i = 0; i < 200; ++i) {
        const std::string name = "copy" + std::to_string(i) + ".txt";
        write(name, read("one.txt"));
        args.push_back(name);
    }
    args.insert(args.end(), {"-o", "out"});
    const mode_t previous = umask(027);
    const CliProcess::Outcome outcome = cli(args);
    umask(previous);
    ASSERT_EQ(outcome.status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
        EXPECT_EQ(entry.status().permissions(), std::filesystem::perms(0640)) << entry.path();
}

TEST_F(BatchTest, AllGoodIsSuccess) {
    const CliProcess::Outcome outcome = cli({"one.txt", "two.csv", "-o", "out"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
}

// The engine's checks of the options run before any file is read: a batch is refused once, as a
// usage error, instead of every file failing alike.
TEST_F(BatchTest, AnOptionTheDenoiserRefusesEndsTheBatchBeforeItStarts) {
    const CliProcess::Outcome outcome =
        cli({"--thresholding", "soft", "one.txt", "two.csv", "-o", "out"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "wshrink-cli: --thresholding: the auto rule chooses its own shrinkage "
                           "and takes no thresholding function\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("out")));
}

// One INPUT and -o an existing directory: the result goes into it under the input's name, as with
// several, where the run had failed on writing a file in the directory's place.
TEST_F(BatchTest, OneInputGoesIntoTheDirectory) {
    const CliProcess::Outcome outcome = cli({"one.txt", "-o", "out"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    ASSERT_EQ(cli({"one.txt", "-o", "alone"}).status, 0);
    EXPECT_EQ(read("out/one.txt"), read("alone"));
}

// Standard error on a terminal shows the progress, and the line is emptied at the end.
// What a batch writes to standard error when that is a terminal.
struct TerminalCase {
    const char* what;
    const char* term;
    std::vector<std::string> extra;
    bool drawn;
};

const TerminalCase terminals[] = {
    {"a terminal shows the progress", "xterm", {}, true},
    {"TERM=dumb takes no carriage returns or erase codes", "dumb", {}, false},
    {"--quiet shows none", "xterm", {"--quiet"}, false},
};

TEST_F(BatchTest, ATerminalShowsTheProgressUnlessDumbOrQuiet) {
    for (const TerminalCase& c : terminals) {
        SCOPED_TRACE(c.what);
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(grantpt(terminal), 0);
        ASSERT_EQ(unlockpt(terminal), 0);
        const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        ASSERT_GE(side, 0);
        std::vector<std::string> args{"one.txt", "two.csv", "-o", "out"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliProcess::Outcome outcome =
            cli(args, "", {.standardError = side, .environment = {{"TERM", c.term}}});
        close(side);
        std::string shown;
        char block[4096];
        for (ssize_t n; (n = ::read(terminal, block, sizeof block)) > 0;)
            shown.append(block, static_cast<std::size_t>(n));
        close(terminal);
        EXPECT_EQ(outcome.status, 0);
        if (!c.drawn) {
            EXPECT_EQ(shown, "");
            continue;
        }
        EXPECT_NE(shown.find("/2 files, "), std::string::npos) << shown;
        EXPECT_NE(shown.find(" samples/s, "), std::string::npos) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
    }
}

TEST_F(BatchTest, RefusesToOverwriteAnInputOrOneResultWithAnother) {
    mkdir(dir.file("sub").c_str(), 0755);
    write("sub/one.txt", "1 2 3\n");
    const CliProcess::Outcome clash = cli({"one.txt", "sub/one.txt", "-o", "out"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(clash.err,
              "wshrink-cli: 'sub/one.txt' would be written to 'out/one.txt' as 'one.txt' is\n");
    const std::string before = read("one.txt");
    const CliProcess::Outcome itself = cli({"one.txt", "two.csv", "-o", "."});
    EXPECT_EQ(itself.status, 1);
    EXPECT_EQ(read("one.txt"), before);
}

// A batch's results take their names only after one flush for their group: interrupted at any
// moment, every result there is whole, and no hidden file is left beside them.
TEST_F(BatchTest, AnInterruptedBatchLeavesEachResultWholeOrAbsent) {
    std::string many;
    for (int i = 0; i < 1 << 15; ++i)
        many += std::to_string(i % 89) + ".5\n";
    std::vector<std::string> args{"-j", "4", "-l", "0"};
    mkdir(dir.file("in").c_str(), 0755);
    for (int f = 0; f < 128; ++f)
        args.push_back(write("in/f" + std::to_string(f) + ".txt", many));
    mkdir(dir.file("whole").c_str(), 0755);
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", "whole"});
    ASSERT_EQ(cli(all).status, 0);
    const std::string whole = read("whole/f0.txt");
    ASSERT_FALSE(whole.empty());
    // The disk of the test's folder (ext4 here), and memory (tmpfs) where the system has it.
    std::vector<std::string> outputs{dir.file("out")};
    char memory[] = "/dev/shm/wshrink-batch-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(memory))
        outputs.push_back(memory);
    for (const std::string& out : outputs) {
        std::vector<std::string> into = args;
        into.insert(into.end(), {"-o", out});
        for (const int delay : {10, 30, 60}) {
            SCOPED_TRACE(out + ": SIGTERM after " + std::to_string(delay) + " ms");
            std::filesystem::remove_all(out);
            mkdir(out.c_str(), 0755);
            const pid_t child = start(into);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            kill(child, SIGTERM);
            CliProcess::wait(child);
            for (const auto& entry : std::filesystem::directory_iterator(out)) {
                const std::string name = entry.path().filename().string();
                EXPECT_NE(name[0], '.') << name;
                EXPECT_TRUE(TempDir::read(entry.path().string()) == whole) << name;
            }
        }
    }
    if (outputs.size() > 1)
        std::filesystem::remove_all(outputs.back());
}

} // namespace
