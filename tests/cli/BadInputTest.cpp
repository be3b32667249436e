/*
 * Runs wshrink-cli with bad options, unusable inputs and outputs that cannot be written, and
 * checks the exit status and the message, and in several tests which files are left. The table
 * holds the runs that need nothing but arguments and the files SetUp() writes. The later tests
 * arrange more around the process: file permissions, a limit on file size, or a standard stream
 * that fails. Throughout, status 2 goes with arguments that are refused and status 1 with inputs
 * or outputs that fail.
 */
#include "support/OrdinaryUser.h"
#include "tests/cli/CliFixture.h"

#include <sys/stat.h>

using namespace wshrink;

namespace {

// Each entry gives a description, the arguments, the exit status and text of the message. That
// text may be only a part: the size cases for 800x9000 and -800x600 stop before the limits that
// the case for 800 spells out. The numbers sit just or far beyond what their types hold:
// 2147483648 is one more than the largest 32-bit int, and 1e999 exceeds the largest double, about
// 1.8e308. The names missing.txt and nowhere must stay absent from SetUp(), or their cases would
// no longer fail.
const FailingRun cases[] = {
    {"unknown option",
     {"--frobnicate", "good.txt", "-o", "out.txt"},
     2,
     "The following argument was not expected: --frobnicate"},
    {"no INPUT", {"-o", "out.txt"}, 2, "INPUT is required"},
    {"two INPUTs into a file",
     {"good.txt", "good.txt", "-o", "out.txt"},
     2,
     "several INPUTs need -o DIR, an existing directory: 'out.txt' is none"},
    {"option without its value", {"good.txt", "-o", "out.txt", "-n"}, 2, "--samples"},
    {"samples not a number",
     {"-n", "12a", "good.txt", "-o", "out.txt"},
     2,
     "--samples: '12a' is not a valid integer value"},
    {"samples in hexadecimal",
     {"-n", "0x10", "good.txt", "-o", "out.txt"},
     2,
     "--samples: '0x10' is not a valid integer value"},
    {"samples beyond int",
     {"-n", "2147483648", "good.txt", "-o", "out.txt"},
     2,
     "--samples: '2147483648' is not a valid integer value"},
    {"order with a fraction",
     {"-k", "8.5", "good.txt", "-o", "out.txt"},
     2,
     "--order: '8.5' is not a valid integer value"},
    {"layers empty",
     {"-l", "", "good.txt", "-o", "out.txt"},
     2,
     "--layers: '' is not a valid integer value"},
    {"parameter with a decimal comma",
     {"-p", "4,0", "good.txt", "-o", "out.txt"},
     2,
     "--param: '4,0' is not a valid number (the decimal point is a full stop)"},
    {"parameter not finite",
     {"-p", "inf", "good.txt", "-o", "out.txt"},
     2,
     "--param: 'inf' is not a valid number"},
    {"parameter beyond double",
     {"-p", "1e999", "good.txt", "-o", "out.txt"},
     2,
     "--param: '1e999' is not a valid number"},
    {"empty output name", {"good.txt", "-o", ""}, 2, "--output: the file name is empty"},
    {"standard input twice",
     {"-", "-c", "-", "-o", "out.txt"},
     2,
     "standard input (-) can serve as INPUT or as --compare, not both"},
    {"plot of an unknown format",
     {"good.txt", "-o", "out.txt", "--plot", "plot.jpg"},
     2,
     "--plot: 'plot.jpg' must end in .png or .svg"},
    {"plot size without a height",
     {"good.txt", "-o", "out.txt", "--plot", "plot.png", "--size", "800"},
     2,
     "--size: '800' is not WIDTHxHEIGHT with each side 16 to 8192 pixels"},
    {"plot size too large",
     {"good.txt", "-o", "out.txt", "--plot", "plot.png", "--size", "800x9000"},
     2,
     "--size: '800x9000' is not WIDTHxHEIGHT"},
    {"plot size negative",
     {"good.txt", "-o", "out.txt", "--plot", "plot.png", "--size", "-800x600"},
     2,
     "--size: '-800x600' is not WIDTHxHEIGHT"},
    {"plot title without a plot",
     {"good.txt", "-o", "out.txt", "--title", "T"},
     2,
     "--title and --size describe the plot: give --plot FILE"},
    {"missing input",
     {"missing.txt", "-o", "out.txt"},
     1,
     "cannot read 'missing.txt': No such file or directory"},
    {"directory as input", {"folder", "-o", "out.txt"}, 1, "cannot read 'folder': Is a directory"},
    {"input with no number", {"words.txt", "-o", "out.txt"}, 1, "'words.txt' holds no number"},
    {"input beyond the range of a double",
     {"huge.txt", "-o", "out.txt"},
     1,
     "'huge.txt': number 3 lies beyond the range of a double"},
    {"input beyond the range of a double, with -n",
     {"-n", "8", "huge.txt", "-o", "out.txt"},
     1,
     "'huge.txt': number 3 lies beyond the range of a double"},
    {"a name with a line end in a message",
     {"two\nlines.txt", "-o", "out.txt"},
     1,
     "cannot read 'two\\nlines.txt': No such file or directory"},
    {"empty input with -n",
     {"-n", "4", "empty.txt", "-o", "out.txt"},
     1,
     "'empty.txt' holds no number"},
    {"empty standard input", {"-", "-o", "out.txt"}, 1, "standard input holds no number"},
    {"missing reference",
     {"good.txt", "-c", "missing.txt", "-o", "out.txt"},
     1,
     "cannot read 'missing.txt': No such file or directory"},
    {"reference of another length",
     {"good.txt", "-c", "short.txt", "-o", "out.txt"},
     1,
     "'short.txt' holds 2 numbers and 'good.txt' 32; give -n to compare N samples"},
    {"output in a missing directory",
     {"good.txt", "-o", "nowhere/out.txt"},
     1,
     "cannot write the result to 'nowhere/out.txt'"},
    // Alone, the input would go into the directory; --compare keeps it one file's run.
    {"output is a directory",
     {"good.txt", "-c", "good.txt", "-o", "folder"},
     1,
     "cannot write the result to 'folder'"},
};

// googletest calls SetUp() before each test, so every test here finds these files, also when it is
// run alone.
class BadInputTest : public CliFixture {
protected:
    void SetUp() override {
        // Long enough for a level of the default wavelet, so that the engine warns of nothing.
        std::string numbers;
        // The count is part of an expected message, "'short.txt' holds 2 numbers and 'good.txt'
        // 32", so changing it means changing that case too.
        for (int i = 1; i <= 32; ++i)
            numbers += std::to_string(i) + "\n";
        write("good.txt", numbers);
        write("short.txt", "1 2\n");
        write("words.txt", "no numbers here\n");
        // The third number, -1e400, is the first one out of range and the one the message must
        // name; the fifth, 1e999, is out of range as well but comes later. The file holds five
        // numbers, fewer than the 8 that one case asks for with -n, and the range error is still
        // the one expected.
        write("huge.txt", "1 2 -1e400 4 1e999\n");
        // The file exists but has no bytes, so the run gets past opening it and fails for want of
        // a number.
        write("empty.txt", "");
        // Serves three purposes: an INPUT that is a directory, an output name already taken by a
        // directory, and, once opened, a standard input that cannot be read.
        mkdir(dir.file("folder").c_str(), 0755);
    }
};

TEST_F(BadInputTest, EndsWithOneLineAndItsStatusAndWritesNothing) {
    expectFailures(cases);
}

// Run as an ordinary user: root reads every file.
TEST_F(BadInputTest, UnreadableInputIsAnInputError) {
    // Mode 0 takes the read permission from the owner too, so an ordinary user cannot open the
    // file even after creating it.
    chmod(write("secret.txt", "1 2 3\n").c_str(), 0);
    std::string program = WSHRINK_CLI;
    std::vector<std::string> args{"secret.txt", "-o", "out.txt"};
    // As root, the run goes through setpriv, which gives up the user, the group and the
    // supplementary groups and then executes the program named after its options.
    if (geteuid() == 0) {
        // The folder is handed to that user so that the run can work in it. The file's own mode is
        // then what stops it, and a missing out.txt is not merely due to a folder closed to
        // writing.
        ASSERT_EQ(chown(dir.file("").c_str(), OrdinaryUser::uid(), OrdinaryUser::gid()), 0);
        // Put in front, so that the command becomes setpriv, its options, the path of wshrink-cli
        // and then secret.txt -o out.txt. The path is copied into the list before program is
        // overwritten with that of setpriv.
        args.insert(args.begin(),
                    {"--reuid=" + std::to_string(OrdinaryUser::uid()),
                     "--regid=" + std::to_string(OrdinaryUser::gid()), "--clear-groups", program});
        program = "/usr/bin/setpriv";
    }
    const CliProcess::Outcome outcome = CliProcess::run(program, args, dir.file(""));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "wshrink-cli: cannot read 'secret.txt': Permission denied\n");
    EXPECT_FALSE(exists("out.txt"));
}

TEST_F(BadInputTest, UnreadableStandardInputIsAnInputError) {
    // A directory can be opened for reading, but read() on it fails with EISDIR. That gives a
    // standard input which is open and fails only when it is read.
    const int folder = open(dir.file("folder").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const CliProcess::Outcome outcome = cli({"-", "-o", "out.txt"}, "", {.standardInput = folder});
    // Closed only after the run, which needs the descriptor open to take it as its standard input.
    close(folder);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "wshrink-cli: cannot read standard input: Is a directory\n");
    EXPECT_FALSE(exists("out.txt"));
}

// A write that fails half way: the writer leaves a new file half written, which must go, and an
// existing one untouched.
TEST_F(BadInputTest, AFailedWriteLeavesNoNewFileAndKeepsAnOldOne) {
    std::string many;
    // This makes 8192 numbers. Even at one digit and one separator each, the result would take
    // 16384 bytes, well past the limit of 4096 set below, so the write has to fail after it has
    // begun.
    for (int i = 0; i < 4096; ++i)
        many += "1.5 -2.5\n";
    write("many.txt", many);
    write("old.txt", "old contents\n");
    const ProcessSetup limited{.fileSize = 4096};

    // Both targets must fail with the same message. They differ in what must be left behind, which
    // is checked after the loop: no out.txt, and old.txt with its former contents.
    for (const char* target : {"out.txt", "old.txt"}) {
        SCOPED_TRACE(target);
        const CliProcess::Outcome outcome = cli({"many.txt", "-o", target}, "", limited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, std::string("wshrink-cli: cannot write the result to '") + target +
                                   "': File too large\n");
    }
    EXPECT_FALSE(exists("out.txt"));
    EXPECT_EQ(read("old.txt"), "old contents\n");
}

TEST_F(BadInputTest, AFullStandardOutputIsAnOutputError) {
    // Opening /dev/full succeeds, but writing to it fails with ENOSPC. The 32 numbers are few
    // enough to wait in an output buffer until the end, so the error may appear only at the last
    // flush, and it must still reach the exit status.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const CliProcess::Outcome outcome = cli({"good.txt"}, "", {.standardOutput = full});
    close(full);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "wshrink-cli: cannot write the result to standard output: No space left on device\n");
}

} // namespace
