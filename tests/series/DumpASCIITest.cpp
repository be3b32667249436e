/*
 * Checks the bytes DumpASCII writes for a series and what it leaves on disk. The expected text
 * comes from printf with a CR LF ending, or is spelled out where the forms differ. Later tests
 * cover replacing and appending, permission bits, reading the file back, and saves that fail on
 * opening or in the middle of writing. Files live in a TempDir, and the error texts are read
 * through CapturedDiagnostics.
 */
#include "series/WSeries.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace wshrink;

namespace {

// What printf("%e \n") writes in text mode.
std::string printfLine(double x) {
    // The longest line, such as -1.797693e+308 with its blank, CR and LF, takes 17 characters, so
    // 64 leave ample room.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%e \r\n", x);
    return buffer;
}

// The resize must come first, because it replaces the array that s.data points to.
void fill(WSeries& s, const std::vector<double>& values) {
    s.resize(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        s.data[i] = values[i];
}

std::string dumped(const std::vector<double>& values) {
    TempDir dir;
    WSeries s;
    fill(s, values);
    const std::string name = dir.file("out.txt");
    s.DumpASCII(name.c_str(), 0);
    return TempDir::read(name);
}

} // namespace

TEST(DumpASCII, WritesWhatPrintfWrites) {
    // Picked for signed zeros, subnormals, three-digit exponents and near-ties at the last printed
    // digit. Rounding 9.9999995 up would carry through all the nines into the exponent.
    std::vector<double> values = {
        0.5,       -0.5,   0.0,         -0.0,
        1.0,       1e100,  1e-100,      1e300,
        -1e-300,   5e-324, 1e-310,      9.9999995,
        1.0000005, 2.5e-7, 123456789.0, std::numeric_limits<double>::max()};
    // The fixed seed gives the same values on each run. Using random bits as a double spreads the
    // samples over the whole exponent range, which drawing from a numeric interval would not.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double x;
        const std::uint64_t bits = random();
        std::memcpy(&x, &bits, sizeof x);
        // Infinities and NaNs are left out because DumpASCII writes them in forms of its own,
        // which the next test spells out.
        if (std::isfinite(x))
            values.push_back(x);
    }
    std::string expected;
    for (double x : values)
        expected += printfLine(x);
    EXPECT_EQ(dumped(values), expected);
}

TEST(DumpASCII, NonFiniteSamplesInTheSystemForms) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Positive values get a plus sign here, unlike finite ones. The sign of a NaN comes from its
    // sign bit, which the minus in -nan flips.
    EXPECT_EQ(dumped({inf, -inf, nan, -nan}), "+INF \r\n-INF \r\n+NAN \r\n-NAN \r\n");
}

TEST(DumpASCII, ModeZeroReplacesAndModeOneAppends) {
    TempDir dir;
    // The old text is longer than the new line, so a save that overwrote without shortening the
    // file would leave a visible tail.
    const std::string name = dir.write("out.txt", "old contents that are longer\r\n");
    WSeries s;
    fill(s, {1.0});
    s.DumpASCII(name.c_str(), 0);
    EXPECT_EQ(TempDir::read(name), "1.000000e+00 \r\n");
    fill(s, {2.0});
    s.DumpASCII(name.c_str(), 1);
    EXPECT_EQ(TempDir::read(name), "1.000000e+00 \r\n2.000000e+00 \r\n");
    fill(s, {3.0});
    // Appending to a file that does not exist has to create it.
    s.DumpASCII(dir.file("new.txt").c_str(), 1);
    EXPECT_EQ(TempDir::read(dir.file("new.txt")), "3.000000e+00 \r\n");
}

TEST(DumpASCII, EmptySeriesLeavesAnEmptyFile) {
    TempDir dir;
    const std::string name = dir.write("out.txt", "something");
    WSeries s;
    s.DumpASCII(name.c_str(), 0);
    EXPECT_EQ(TempDir::read(name), "");
}

TEST(DumpASCII, ReplacingKeepsPermissionBitsAndLeavesNoStrayFile) {
    TempDir dir;
    const std::string name = dir.write("out.txt", "old");
    // 0640 differs from the 0644 a new file gets under the common umask of 022, so bits that were
    // not carried over would show.
    ASSERT_EQ(chmod(name.c_str(), 0640), 0);
    WSeries s(2);
    s.DumpASCII(name.c_str(), 0);
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file("")))
        ++entries;
    // Only out.txt may be in the folder; a leftover temporary file would make the count 2.
    EXPECT_EQ(entries, 1);
}

TEST(DumpASCII, RoundTripKeepsSevenSignificantDigits) {
    TempDir dir;
    WSeries s;
    fill(s, {3.14159265358979, -2.718281828459045e-12, 1e10 / 3});
    const std::string name = dir.file("out.txt");
    s.DumpASCII(name.c_str(), 0);
    WSeries back(3);
    back.ReadASCII(name.c_str());
    // Exact equality holds because the file contains 3.141593e+00 and reading it gives the double
    // nearest to that text, the same one the literal here gives.
    EXPECT_EQ(back.data[0], 3.141593);
    EXPECT_EQ(back.data[1], -2.718282e-12);
    EXPECT_EQ(back.data[2], 3.333333e9);
}

TEST(DumpASCII, UnopenableFileIsReportedAndNotCreated) {
    CapturedDiagnostics out;
    WSeries s(1);
    s.DumpASCII("/nonexistent-dir/out.txt", 0);
    EXPECT_EQ(out.text(), "DumpASCII(...) error: cannot open file /nonexistent-dir/out.txt. \r\n");
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/out.txt"));
}

TEST(DumpASCII, FullDeviceIsReported) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CapturedDiagnostics out;
    WSeries s(10);
    // /dev/full can be opened but refuses writes for lack of space, so the message speaks of
    // writing and not of opening.
    s.DumpASCII("/dev/full", 0);
    EXPECT_EQ(out.text(), "DumpASCII(...) error: cannot write file /dev/full. \r\n");
}

// Runs in a child process with a file-size limit, so that the write fails half way; the child's
// own copy of the test's folder goes before it exits.
[[noreturn]] void saveBeyondTheSizeLimit(const std::string& name, const std::string& folder) {
    // Going past the limit raises SIGXFSZ, which would end the process. With the signal ignored,
    // the write itself fails and DumpASCII can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    // 100000 zero samples at 15 bytes a line need about 1.5 MB, far beyond these 4096 bytes.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    CapturedDiagnostics out;
    WSeries s(100000);
    s.DumpASCII(name.c_str(), 0);
    const bool reported =
        out.text() == "DumpASCII(...) error: cannot write file " + name + ". \r\n";
    // std::exit does not destroy local objects, so a TempDir on the stack would not clean up after
    // itself.
    std::filesystem::remove_all(folder);
    std::exit(reported ? 0 : 1);
}

// A failed save leaves the old file whole and no stray file beside it.
TEST(DumpASCIIDeathTest, FailedSaveLeavesTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const std::string name = dir.write("out.txt", "precious\r\n");
    EXPECT_EXIT(saveBeyondTheSizeLimit(name, dir.file("")), testing::ExitedWithCode(0), "");
    EXPECT_EQ(TempDir::read(name), "precious\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file("")))
        ++entries;
    EXPECT_EQ(entries, 1);
}
