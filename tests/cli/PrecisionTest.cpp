/*
 * Checks how --precision writes numbers, with zero layers so that the output shows the samples as
 * read. manyDoubles() supplies the values, which are written with 17 significant digits, enough to
 * identify any double. One test parses the full-precision output back and compares bits; the other
 * compares output at a fixed number of digits with what printf gives.
 */
#include "tests/cli/CliFixture.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

using namespace wshrink;

namespace {

// Doubles from all over the range: random bit patterns, and the values at its ends.
std::vector<double> manyDoubles() {
    // Among them are the smallest positive double (5e-324), the smallest normal one and the
    // largest finite one.
    std::vector<double> values{
        0.1, 1.0 / 3, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -123456.789, 1e23};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 bits(42);
    while (values.size() < 400) {
        const double x = std::bit_cast<double>(bits());
        // Random bits can also form an infinity or a NaN; these and zero are skipped, and the loop
        // draws until there are 400 values.
        if (std::isfinite(x) && x != 0.0)
            values.push_back(x);
    }
    return values;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    // Only text closed by a newline counts as a line: "a\nb" gives just "a".
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

class PrecisionTest : public CliFixture {};

// Zero layers leave the samples as read; full precision must then give each one back exactly,
// in a sample file and in a table.
TEST_F(PrecisionTest, FullReadsBackAsTheSameDouble) {
    const std::vector<double> values = manyDoubles();
    std::string samples, table = "v\n";
    for (double x : values) {
        char text[32];
        // The longest text has 24 characters, such as -1.2345678901234567e-308, so 32 bytes also
        // hold the newline and the terminator.
        std::snprintf(text, sizeof text, "%.17g\n", x);
        samples += text;
        table += text;
    }
    write("in.txt", samples);
    write("in.csv", table);
    for (const char* input : {"in.txt", "in.csv"}) {
        SCOPED_TRACE(input);
        const CliProcess::Outcome outcome = cli({input, "-l", "0", "--precision", "full"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::vector<std::string> lines = linesOf(outcome.out);
        // The table's output begins with its header; without it both outputs line up with values.
        if (lines.front() == "v")
            lines.erase(lines.begin());
        ASSERT_EQ(lines.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            double back = 0.0;
            const auto [end, error] =
                std::from_chars(lines[i].data(), lines[i].data() + lines[i].size(), back);
            EXPECT_EQ(error, std::errc()) << lines[i];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(values[i]))
                << lines[i];
        }
    }
    // Shortest: 0.1 is written as 0.1, not with seventeen digits.
    EXPECT_EQ(linesOf(cli({"in.txt", "-l", "0", "--precision", "full"}).out).front(), "0.1");
}

TEST_F(PrecisionTest, DigitsAreThoseOfPrintfG) {
    const std::vector<double> values = manyDoubles();
    std::string samples;
    for (double x : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g\n", x);
        samples += text;
    }
    write("in.txt", samples);
    for (int digits : {1, 6, 12}) {
        SCOPED_TRACE(digits);
        std::string expected;
        for (double x : values) {
            char text[40];
            // Here printf itself sets the expectation: 1.0 / 3 at 6 digits is 0.333333.
            std::snprintf(text, sizeof text, "%.*g\n", digits, x);
            expected += text;
        }
        EXPECT_EQ(cli({"in.txt", "-l", "0", "--precision", std::to_string(digits)}).out, expected);
    }
}

} // namespace
