/*
 * Runs wshrink-cli on small tables written to the fixture's directory or passed on standard input,
 * and compares what comes back as exact text. Two lists of cases drive the bulk of it: one of
 * tables that must be accepted, with the full output expected, and one of inputs and options that
 * must be refused, with status and message. The accepted cases run with zero layers, so a
 * difference between input and output comes from reading and writing alone. A further test does
 * denoise, and checks a table against separate runs on its columns.
 */
#include "tests/cli/CliFixture.h"

using namespace wshrink;

namespace {

// One accepted table, with the options given and the exact bytes expected back.
struct TableCase {
    const char* what;
    // The name is part of the case: one line such as 1.50,2.50 is a table because it stands in a
    // .csv file.
    const char* name;
    std::string file;
    std::vector<std::string> args; // after the input's name
    std::string result;
};

// Zero layers leave every sample as read, so a processed cell shows in its shortest form
// (1.50 becomes 1.5) and a kept cell as it was.
const TableCase formats[] = {
    {"comma and header: the time column is kept",
     "in.txt",
     "time,a\n0.0,1.50\n0.10,2.50\n",
     {},
     "time,a\n0.0,1.5\n0.10,2.5\n"},
    {"semicolon, no header: a growing first column is kept",
     "in.txt",
     "0.0;1.50\n1.0;2.50\n2.0;0.50\n",
     {},
     "0.0;1.5\n1.0;2.5\n2.0;0.5\n"},
    {"a first column that stops growing is processed",
     "in.txt",
     "1.0,5.50\n2.0,6.50\n1.50,7.50\n",
     {},
     "1,5.5\n2,6.5\n1.5,7.5\n"},
    {"tab and CR LF in, LF out, blank line kept",
     "in.txt",
     "x\ty\r\n1.50\t2.50\r\n\r\n0.50\t1.50\r\n",
     {},
     "x\ty\n1.5\t2.5\n\n0.5\t1.5\n"},
    {"blanks keep their spacing",
     "in.txt",
     "  1.50   2.50\n  0.50   3.50\n",
     {},
     "  1.5   2.5\n  0.5   3.5\n"},
    {"--column by name keeps the others",
     "in.txt",
     "a,b\n1.50,2.50\n0.50,3.50\n",
     {"--column", "b"},
     "a,b\n1.50,2.5\n0.50,3.5\n"},
    {"--column by number, counting from 1",
     "in.txt",
     "a,b\n1.50,2.50\n0.50,3.50\n",
     {"--column", "1"},
     "a,b\n1.5,2.50\n0.5,3.50\n"},
    {"a .csv name makes even one line a table", "one.csv", "1.50,2.50\n", {}, "1.5,2.5\n"},
    {"a text column is kept",
     "in.txt",
     "date,v\n2024-01-01,1.50\n2024-01-02,0.50\n",
     {},
     "date,v\n2024-01-01,1.5\n2024-01-02,0.5\n"},
    {"a header over one column", "in.txt", "signal\n1.50\n0.50\n", {}, "signal\n1.5\n0.5\n"},
    {"quotes around names and numbers",
     "in.txt",
     "\"t\",\"v\"\n0,\"1.50\"\n1,\"0.50\"\n",
     {},
     "\"t\",\"v\"\n0,1.5\n1,0.5\n"},
    {"a byte order mark and a delimiter in quotes",
     "in.csv",
     "\xEF\xBB\xBFtime,\"ch, 1\"\n0,1.50\n1,2.50\n",
     {},
     "\xEF\xBB\xBFtime,\"ch, 1\"\n0,1.5\n1,2.5\n"},
    {"--missing interpolate: on a line between neighbours, the ends held",
     "in.txt",
     "t,v\n0,\n1,1\n2,\n3,3\n4,NaN\n",
     {"--missing", "interpolate"},
     "t,v\n0,1\n1,1\n2,2\n3,3\n4,3\n"},
    {"--delimiter and --no-header make a table of what reads as samples",
     "in.txt",
     "4 5 6\n",
     {"--delimiter", "blank", "--no-header"},
     "4 5 6\n"},
    {"a line of carriage returns is blank, not a header",
     "in.txt",
     "\r\r\nv\n1.50\n0.50\n",
     {},
     "\r\nv\n1.5\n0.5\n"},
    {"lines ended by CR alone, LF out",
     "in.csv",
     "t,v\r0,1.50\r1,0.50\r\n2,2.50",
     {},
     "t,v\n0,1.5\n1,0.5\n2,2.5\n"},
    {"a first column that repeats values (a staircase) is no time column and is denoised",
     "in.csv",
     "1.0,5.50\n1.0,6.50\n2.0,7.50\n",
     {},
     "1,5.5\n1,6.5\n2,7.5\n"},
    {"semicolons and decimal commas, in a .csv too, keep their commas",
     "in.csv",
     "t;v\n0,0;1,50\n0,5;2,50\n",
     {},
     "t;v\n0,0;1,5\n0,5;2,5\n"},
    {"--decimal-comma at blanks",
     "in.txt",
     "1,50 2,5\n0,5 3,5\n",
     {"--decimal-comma"},
     "1,5 2,5\n0,5 3,5\n"},
    {"--precision 3 in a table",
     "in.csv",
     "v\n0.123456\n2\n",
     {"--precision", "3"},
     "v\n0.123\n2\n"},
};

class TableTest : public CliFixture {};

// The comparison is byte for byte, so a case also pins down line ends, blank lines, spacing and
// quotes, not just the numbers.
TEST_F(TableTest, KeepsTheShapeAndProcessesTheNumericColumns) {
    for (const TableCase& c : formats) {
        SCOPED_TRACE(c.what);
        write(c.name, c.file);
        std::vector<std::string> args{c.name, "-l", "0", "-o", "out.txt"};
        // The case's own options go last, so they follow both the input's name and -l 0.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliProcess::Outcome outcome = cli(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read("out.txt"), c.result);
    }
}

// The example: a CSV on standard input is a table, not one sample.
TEST_F(TableTest, StandardInputCanBeATable) {
    // Without -o the result goes to standard output. The first column grows from 0.0 to 0.1 and so
    // is kept as written, while 1.50 in the second is processed and comes out as 1.5.
    const CliProcess::Outcome outcome = cli({"-l", "0", "-"}, "0.0,1.50\n0.1,2.50\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0.0,1.5\n0.1,2.5\n");
}

// Each processed column is the result of the same run on that column alone, for the shrinkage
// and for the blind denoiser.
TEST_F(TableTest, EachColumnIsDenoisedOnItsOwn) {
    // The table and the two single-column files are filled in the same loop from the same strings,
    // so that any difference in the results can only come from how the columns are handled.
    std::string table = "t,a,b\n", a, b;
    for (int i = 0; i < 64; ++i) {
        // x jumps about within -5 .. 5 (-5, -1, 3, -4 for the first four rows) and y climbs 0 .. 6
        // and starts again. Neither grows throughout, unlike the row number in t, which is the
        // column that must be kept.
        const std::string x = std::to_string((i * 37) % 11 - 5), y = std::to_string(i % 7);
        table += std::to_string(i) + "," + x + "," + y + "\n";
        a += x + "\n";
        b += y + "\n";
    }
    write("t.csv", table);
    write("a.txt", a);
    write("b.txt", b);
    // The first option of each list also serves as the trace's label, so the two lists need
    // different first options.
    for (const std::vector<std::string>& operation :
         {std::vector<std::string>{"-k", "4", "-l", "2"}, {"--denoise"}}) {
        SCOPED_TRACE(operation[0]);
        // Adds the operation under test to the arguments, so that the table and both columns are
        // run with the same one, and returns standard output.
        const auto run = [&](std::vector<std::string> args) {
            args.insert(args.end(), operation.begin(), operation.end());
            const CliProcess::Outcome outcome = cli(args);
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            return outcome.out;
        };
        const std::string whole = run({"t.csv"});
        // Sample files are written by default as %e with a blank and CR LF, which no table cell
        // would match. Full precision gives the single columns the same number text as the table's
        // cells.
        const std::string aOut = run({"a.txt", "--precision=full"});
        const std::string bOut = run({"b.txt", "--precision=full"});
        std::string expected = "t,a,b\n";
        // Rebuilds the expected table row by row from the two single-column outputs. pa and pb are
        // where the current line starts in each, ea and eb where it ends; the row number is
        // written afresh since column t is kept as it was.
        for (std::size_t i = 0, pa = 0, pb = 0; i < 64; ++i) {
            const std::size_t ea = aOut.find('\n', pa), eb = bOut.find('\n', pb);
            expected += std::to_string(i) + "," + aOut.substr(pa, ea - pa) + "," +
                        bOut.substr(pb, eb - pb) + "\n";
            // Steps past the line feed to the start of the next line.
            pa = ea + 1;
            pb = eb + 1;
        }
        EXPECT_EQ(whole, expected);
    }
    // --verbose gives each column's estimates under its name, as a sample file of it would.
    const CliProcess::Outcome columns = cli({"t.csv", "--denoise", "--verbose"});
    const CliProcess::Outcome column = cli({"a.txt", "--denoise", "--verbose"});
    // Position 0 means that the table's messages begin with the heading of column a, directly
    // followed by everything the run on a.txt said.
    EXPECT_EQ(columns.err.find("column 'a':\n" + column.err), 0u) << columns.err;
    EXPECT_NE(columns.err.find("\ncolumn 'b':\ndenoise: "), std::string::npos) << columns.err;
}

// One refused run: the input, the options, the exit status and how the message begins.
struct TableError {
    const char* what;
    const char* name;
    std::string file;
    std::vector<std::string> args;
    // 2 where the options are wrong whatever the file holds, 1 where it takes the input to tell,
    // as with a --column name that the header lacks.
    int status;
    // Compared as a beginning only, so a case may stop before the details, as the sound file's
    // does before the reason.
    const char* message; // after "wshrink-cli: "
};

const TableError errors[] = {
    {"text in a number column",
     "in.csv",
     "a,b\n1,2\n3,x\n",
     {},
     1,
     "'in.csv' line 3, column 2 ('b'): 'x' is not a finite number"},
    {"an infinity", "in.csv", "a,b\n1,inf\n2,3\n", {}, 1, "'in.csv' line 2, column 2 ('b'): 'inf'"},
    {"an empty cell",
     "in.csv",
     "a,b\n1,\n2,3\n",
     {},
     1,
     "'in.csv' line 2, column 2 ('b'): a missing value"},
    {"NaN in a sample file",
     "in.txt",
     "1\n2\nNaN\n4\n",
     {},
     1,
     "'in.txt' line 3, column 1: a missing value"},
    {"line numbers count blank lines",
     "in.csv",
     "a,b\n\n1,2\n3,x\n",
     {},
     1,
     "'in.csv' line 4, column 2"},
    {"a row of another width",
     "in.csv",
     "a,b\n1,2\n3\n",
     {},
     1,
     "'in.csv' line 3 has 1 cells where the table has 2"},
    {"an unknown column",
     "in.csv",
     "a,b\n1,2\n",
     {"--column", "c"},
     1,
     "--column: 'c' names no column of 'in.csv'"},
    {"a column of nothing but missing values",
     "in.csv",
     "t,v\n0,\n1,NaN\n",
     {"--missing", "interpolate"},
     1,
     "'in.csv' column 2 holds no number"},
    {"no column of numbers", "in.csv", "a,b\nx,y\n", {}, 1, "'in.csv' holds no column of numbers"},
    {"a quoted cell holding a line break",
     "in.csv",
     "t,v\n0,\"ok\nyes\"\n1,2\n",
     {},
     1,
     "'in.csv' line 2: a quoted cell runs on past the line's end"},
    {"a decimal comma in a table split at commas",
     "in.csv",
     "t,v\n0,\"1,5\"\n1,2\n",
     {},
     1,
     "'in.csv' line 2, column 2 ('v'): '\"1,5\"' is not a finite number: the decimal point is a "
     "full stop (--decimal-comma reads a decimal comma)"},
    {"--decimal-comma with commas as delimiter",
     "in.csv",
     "a\n1\n",
     {"--decimal-comma", "--delimiter", ","},
     2,
     "--decimal-comma and --delimiter ',' exclude each other"},
    {"a bad --precision",
     "in.csv",
     "a\n1\n",
     {"--precision", "18"},
     2,
     "--precision: '18' must be full"},
    {"a bad --delimiter", "in.csv", "a\n1\n", {"--delimiter", "|"}, 2, "--delimiter: '|' must be"},
    {"a sound file that is none",
     "in.wav",
     "RIFF\x10\0\0\0WAVEjunk",
     {},
     1,
     "cannot read 'in.wav': "},
};

TEST_F(TableTest, BadCellsNameLineAndColumnAndWriteNothing) {
    for (const TableError& c : errors) {
        SCOPED_TRACE(c.what);
        // A result left by an earlier run would make the last check below fail for the wrong
        // reason.
        std::filesystem::remove(dir.file("out.txt"));
        write(c.name, c.file);
        std::vector<std::string> args{c.name, "-o", "out.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliProcess::Outcome outcome = cli(args);
        EXPECT_EQ(outcome.status, c.status);
        // rfind with position 0 can match nowhere but at the start, so this asks whether the text
        // begins with the message.
        EXPECT_EQ(outcome.err.rfind(std::string("wshrink-cli: ") + c.message, 0), 0u)
            << outcome.err;
        // The first line feed is also the last character: one line of message, with no warnings
        // around it. Empty text is left to the check above, as npos equals 0 - 1 here.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_FALSE(exists("out.txt"));
    }
}

} // namespace
