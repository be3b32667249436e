#include "tests/cli/CliFixture.h"

#include <cstdio>

using namespace wshrink;

namespace {

// The saved-file form of the given samples.
std::string saved(const std::vector<double>& samples) {
    std::string text;
    for (double x : samples) {
        char line[64];
        std::snprintf(line, sizeof line, "%e \r\n", x);
        text += line;
    }
    return text;
}

struct Reading {
    const char* what;
    std::string file;
    std::vector<std::string> args; // before the input's name
    std::vector<double> series;
};

// Zero layers leave the series as read, so the result shows what was read.
const Reading cases[] = {
    {"-n beyond the file: the rest is 0.0", "1 2 3\n", {"-n", "5"}, {1, 2, 3, 0, 0}},
    {"-n within the file: the rest is ignored", "1 2 3 4 5 6", {"-n", "2"}, {1, 2}},
    {"-n 0 gives one sample", "7 8", {"-n", "0"}, {7}},
    {"-n below 0 gives one sample", "7 8", {"-n", "-5"}, {7}},
    {"-n reads up to the first text that is no number", "1 2 x 4", {"-n", "4"}, {1, 2, 0, 0}},
    {"-n is decimal even with a leading zero",
     "1 2",
     {"-n", "010"},
     {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"-n with a plus sign", "1 2", {"-n", "+3"}, {1, 2, 0}},
    {"without -n: every number up to the first text that is no number",
     "1 2 3 x 4 5",
     {},
     {1, 2, 3}},
    {"without -n: a decimal comma ends the numbers", "1,5 2", {}, {1}},
    {"without -n: text mode, CR dropped and Ctrl-Z ends the data",
     "1\r\n2\t3\x1a 4",
     {},
     {1, 2, 3}},
    {"the number grammar", "+ 1 -.5 2.5e1 1-2 12. 7e", {}, {1, -0.5, 25, 1, -2, 12}},
};

class ReadingTest : public CliFixture {};

TEST_F(ReadingTest, ReadsAsTheWindowOpensWithNAndEveryNumberWithout) {
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.what);
        write("in.txt", c.file);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"in.txt", "-l", "0", "-o", "out.txt"});
        const CliProcess::Outcome outcome = cli(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read("out.txt"), saved(c.series));
    }
}

TEST_F(ReadingTest, DashReadsStandardInput) {
    EXPECT_EQ(cli({"-l", "0", "-"}, "4 5 6").out, saved({4, 5, 6}));
    EXPECT_EQ(cli({"-l", "0", "-n", "4", "-"}, "4 5 6").out, saved({4, 5, 6, 0}));
}

// Standard input is read from where its descriptor stands, as a shell that has consumed part of
// the file leaves it.
TEST_F(ReadingTest, ReadsStandardInputFromWhereItStands) {
    const int shared = open(write("in.txt", "9 9\n1 2 3\n").c_str(), O_RDONLY);
    ASSERT_GE(shared, 0);
    ASSERT_EQ(lseek(shared, 4, SEEK_SET), 4);
    EXPECT_EQ(cli({"-l", "0", "-"}, "", {.standardInput = shared}).out, saved({1, 2, 3}));
    close(shared);
}

// Options may follow the input, take their values joined or separate, and negative values.
TEST_F(ReadingTest, AcceptsTheUsualOptionForms) {
    write("in.txt", "1 2 3");
    EXPECT_EQ(cli({"in.txt", "--layers=0", "-n4"}).out, saved({1, 2, 3, 0}));
    EXPECT_EQ(cli({"in.txt", "-l", "-5", "-p", "-.5"}).out, saved({1, 2, 3}));
}

} // namespace

namespace {

class StoppedReadingTest : public CliFixture {};

// The reading rules stop at text that is no number; the result stays what they give, but that
// the rest was dropped is said, unless -n or --format samples asked for those rules.
TEST_F(StoppedReadingTest, TextThatStopsTheReadingIsWarnedOf) {
    std::string many;
    for (int i = 1; i <= 200; ++i)
        many += std::to_string(i) + "\n";
    write("late.txt", many + "NaN\n5\n");
    write("early.txt", "1 2 x 4");
    const CliProcess::Outcome late = cli({"late.txt", "-l", "0"});
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(std::count(late.out.begin(), late.out.end(), '\n'), 200);
    EXPECT_EQ(late.err, "wshrink-cli: warning: 'late.txt' holds text that is no number after its "
                        "first 200 numbers, which alone were read (--format table reads every "
                        "line and names what is wrong)\n");
    const CliProcess::Outcome early = cli({"early.txt", "-l", "0"});
    EXPECT_EQ(early.out, saved({1, 2}));
    EXPECT_NE(early.err.find("after its first 2 numbers"), std::string::npos) << early.err;
    for (const std::vector<std::string>& settled :
         {std::vector<std::string>{"-n", "2"}, {"--format", "samples"}, {"--quiet"}}) {
        SCOPED_TRACE(settled[0]);
        std::vector<std::string> args{"early.txt", "-l", "0"};
        args.insert(args.end(), settled.begin(), settled.end());
        const CliProcess::Outcome quiet = cli(args);
        EXPECT_EQ(quiet.out, saved({1, 2}));
        EXPECT_EQ(quiet.err.find("warning: 'early.txt'"), std::string::npos) << quiet.err;
    }
    // --quiet leaves out the engine's warnings too (a layer count beyond the depth).
    EXPECT_NE(cli({"early.txt", "-l", "40"}).err.find("warning"), std::string::npos);
    EXPECT_EQ(cli({"early.txt", "-l", "40", "--quiet"}).err, "");
}

// A CR alone is dropped as every CR is, joining the numbers on both sides (as the window reads
// such a file), and said once, with -n too; CR LF and a CR before a CR are no cause.
TEST_F(StoppedReadingTest, LinesEndedByACarriageReturnAloneAreWarnedOf) {
    write("mac.txt", "1.5\r2.5\r3.5");
    write("dos.txt", "1.5\r\n2.5\r\r\n3.5\r\n");
    const std::string warning = "wshrink-cli: warning: 'mac.txt' ends lines with a carriage "
                                "return alone, which sample files drop: the numbers on both sides "
                                "of one were read as one (--format table reads it as a line end)\n";
    const CliProcess::Outcome all = cli({"mac.txt", "-l", "0"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, saved({1.52, 0.53, 0.5}));
    EXPECT_EQ(all.err, warning);
    const CliProcess::Outcome first = cli({"mac.txt", "-l", "0", "-n", "1"});
    EXPECT_EQ(first.out, saved({1.52}));
    EXPECT_EQ(first.err, warning);
    const CliProcess::Outcome dos = cli({"dos.txt", "-l", "0"});
    EXPECT_EQ(dos.out, saved({1.5, 2.5, 3.5}));
    EXPECT_EQ(dos.err, "");
}

// Standard input is looked at and then given back through a pipe; a reading that stops early must
// not wait for the rest, and what it read is what the file holds.
TEST_F(StoppedReadingTest, StandardInputGivenBackEndsWithTheReading) {
    std::string rest;
    for (int i = 0; i < 1 << 20; ++i)
        rest += "9 ";
    const CliProcess::Outcome outcome = cli({"-l", "0", "-"}, "1 2 x " + rest);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, saved({1, 2}));
    std::string numbers;
    for (int i = 0; i < 700000; ++i) // beyond the first megabyte, which is looked at
        numbers += std::to_string(i % 10) + "\n";
    const CliProcess::Outcome whole = cli({"-l", "0", "--precision", "1", "-"}, numbers);
    EXPECT_EQ(whole.out, numbers);
}

} // namespace
