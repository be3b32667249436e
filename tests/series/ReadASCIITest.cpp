/*
 * Checks how ReadASCII fills the samples a series already has from a text file, and which ones it
 * leaves alone. Most tests go through readBytes, which writes the text to a temporary file,
 * presets the samples with a sentinel and returns them after the read. Results are compared with a
 * table or with strtod, mostly bit by bit. The remaining tests cover a missing file, an empty
 * series, numbers that cross or exceed the reader's chunks, and a source that never ends.
 */
#include "series/WSeries.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace wshrink;

namespace {

// No row of the table below contains this number, so a sample that still holds it was not written.
constexpr double sentinel = -777.0;
const double inf = std::numeric_limits<double>::infinity();

// Reads bytes into a series of the given length whose samples start as sentinels.
std::vector<double> readBytes(const std::string& bytes, int length) {
    TempDir dir;
    const std::string name = dir.write("in.txt", bytes);
    WSeries s(length);
    for (int i = 0; i < length; ++i)
        s.data[i] = sentinel;
    s.ReadASCII(name.c_str());
    // Two pointers in the braces select the range constructor, so the samples are copied out
    // before s goes out of scope.
    return {s.data, s.data + s.length};
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<double> expected; // length of the series; sentinel where nothing is read
};

const double S = sentinel;

// Reading ends at the first thing that is not a number: "1,5 2,5" gives 1 and stops at the comma.
// A character that cannot continue a number may start the next one, so "1.5.3" gives 1.5 and 0.3,
// but an exponent without digits drops its whole number, as in "7e 8". CR is skipped even between
// digits, so "1\r2" is 12, and it is the LF of a CR LF pair that separates. Blanks may follow a
// sign, so "- 3" is -3.
const std::vector<ReadCase> readCases = {
    {"more numbers than samples", "1 2 3 4 5", {1, 2, 3}},
    {"fewer numbers than samples", "1 2", {1, 2, S, S}},
    {"empty file", "", {S, S}},
    {"lines, tabs and CR LF", "1\r\n2 3\t4\n\v\f 5\r\n", {1, 2, 3, 4, 5}},
    {"decimal commas", "1,5 2,5", {1, S, S}},
    {"exponent without digits", "7e 8", {S, S}},
    {"exponent sign without digits", "1 7e+ 8", {1, S, S}},
    {"Ctrl-Z ends the data", std::string("1 2 3\x1a 4 5"), {1, 2, 3, S, S}},
    {"lone CR joins digits", "1\r2 3", {12, 3}},
    {"CR inside every part", "-\r5 1.\r5 1e\r2 1e-\r1 .\r5\r", {-5, 1.5, 100, 0.1, 0.5, S}},
    {"CR runs between numbers", "\r\r1\r\r\n\r2\r", {1, 2, S}},
    {"sign then blanks", "- 3 +\n\t4", {-3, 4}},
    {"minus starts the next number", "1-2", {1, -2, S}},
    {"second point starts the next number", "1.5.3", {1.5, 0.3, S}},
    {"trailing junk", "2.5x 3", {2.5, S}},
    {"point forms", "12. .5 -.5 0.5 +1", {12, 0.5, -0.5, 0.5, 1}},
    {"point alone", ". 1", {S, S}},
    {"lone sign at the end", "1 -", {1, S}},
    {"number at the very end is taken", "4 5", {4, 5, S}},
    {"exponents", "1e3 2E-2 -3.5e+1 1e0", {1000, 0.02, -35, 1}},
    {"no words", "inf nan", {S, S}},
    {"high bytes are no blanks", "1 \xa0 2", {1, S}},
    {"overflow and underflow", "1e400 -1e400 1e-400 -1e-400", {inf, -inf, 0.0, -0.0}},
    {"subnormal", "4.9406564584124654e-324", {4.9406564584124654e-324}},
};

} // namespace

// Comparing bytes tells -0.0 from 0.0, which == would not; the underflow row depends on that.
TEST(ReadASCII, FollowsTheNumberGrammar) {
    for (const ReadCase& c : readCases) {
        const std::vector<double> got = readBytes(c.bytes, static_cast<int>(c.expected.size()));
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(std::memcmp(&got[i], &c.expected[i], sizeof(double)), 0)
                << c.name << ": sample " << i << " is " << got[i];
    }
}

TEST(ReadASCII, MissingFileChangesNothing) {
    CapturedDiagnostics out;
    WSeries s(3);
    // A mark in the middle of the series shows that the failed read neither cleared nor replaced
    // the samples. A missing file is also passed over without a message.
    s.data[1] = 9.0;
    s.ReadASCII("/nonexistent/dir/file.txt");
    EXPECT_EQ(s.data[1], 9.0);
    EXPECT_EQ(out.text(), "");
}

TEST(ReadASCII, EmptySeriesReadsNothing) {
    TempDir dir;
    // A default series has a null data pointer, so storing even one sample would be an invalid
    // write.
    WSeries s;
    s.ReadASCII(dir.write("in.txt", "1 2").c_str());
    EXPECT_EQ(s.length, 0);
}

// Every accepted number converts exactly as strtod converts the same text.
TEST(ReadASCII, ConvertsLikeStrtod) {
    std::mt19937_64 random(12345);
    std::string text;
    std::vector<std::string> tokens;
    // Gives n random digits, possibly with leading zeros, and an empty string for n = 0. A token
    // can therefore end in a bare point, such as "12.".
    auto digits = [&](int n) {
        std::string d;
        for (int i = 0; i < n; ++i)
            d.push_back(static_cast<char>('0' + random() % 10));
        return d;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string t = (random() % 2 ? "-" : "") + digits(1 + random() % 20);
        if (random() % 2)
            t += "." + digits(random() % 25);
        // Exponents reach 329 either way, so the tokens include some that overflow to infinity,
        // some that come out subnormal and some that vanish to zero.
        if (random() % 2)
            t += "e" + std::string(random() % 2 ? "-" : "") + std::to_string(random() % 330);
        tokens.push_back(t);
    }
    tokens.push_back("2.4703282292062327e-324"); // halfway to the smallest subnormal
    tokens.push_back("1.7976931348623158e308");  // rounds to the largest double
    // The 1 stands in decimal place 5001, so with the exponent 5000 the value is 0.1. A reader
    // that gave up on the long run of zeros or capped the exponent too early would miss it.
    tokens.push_back("0." + std::string(5000, '0') + "1e5000");
    // 4000 nines are far above the largest double and have to become infinity.
    tokens.push_back(std::string(4000, '9'));
    for (const std::string& t : tokens)
        text += t + "\n";

    const std::vector<double> got = readBytes(text, static_cast<int>(tokens.size()));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const double expected = std::strtod(tokens[i].c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&got[i], &expected, sizeof(double)), 0) << tokens[i];
    }
}

TEST(ReadASCII, NumbersAcrossChunkBoundaries) {
    // Numbers of every alignment around the reader's 1 MiB chunks.
    std::string text;
    std::vector<double> expected;
    // Three MiB of text cross several chunk boundaries, and the 0 to 6 extra blanks keep shifting
    // where in a number a boundary falls.
    for (int i = 0; text.size() < (3u << 20); ++i) {
        text += std::to_string(i) + ".25e-1\r\n" + std::string(i % 7, ' ');
        // i + 0.25 is exact, so the division rounds once, just as a correct conversion of the text
        // does. For i = 3 the text 3.25e-1 and 3.25 / 10 give the same double.
        expected.push_back((i + 0.25) / 10);
    }
    const std::vector<double> got = readBytes(text, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << i;
}

// Numbers longer than the reader's chunk keep a bounded number of digits: where the digits past
// them decide the rounding (a halfway value and one digit far beyond it) or only the exponent does
// (millions of zeros), the value is still strtod's.
TEST(ReadASCII, NumbersLongerThanAChunkConvertLikeStrtod) {
    // With e-324 this is exactly half the smallest subnormal, a tie that rounds to the even
    // neighbour, zero. A single nonzero digit after it, however far away, must lift the result to
    // the smallest subnormal.
    const std::string halfwayToSmallest =
        "2.4703282292062327208828439643411068618252990130716238221279"
        "284125033775363510437593264991818081799618989828234772285886"
        "546332835517796989819938739800539093906315035659515570226392"
        "290858392449105184435931802849936536152500319370457678249219"
        "365623669863658480757001585769269903706311928279558551332927"
        "834338409351978015531246597263579574622766465272827220056374"
        "006485499977096599470454020828166226237857393450736339007967"
        "761930577506740176324673600968951340535537458516661134223766"
        "678604162159680461914467291840300530057530849048765391711386"
        "591646239524912623653881879636239373280423891018672348497668"
        "235089863388587925628302755995657524455507255189313690836254"
        "779186948667994968324049705821028513185451396213837722826145"
        "437693412532098591327667236328125";
    // 3 << 20 is 3145728 zeros, three times the chunk size; the exponents below are chosen to
    // cancel that count.
    const std::string zeros(3 << 20, '0');
    // Worked values: "0." with the zeros and 17e3145729 is 1.7, 1 with the zeros and e-3145728 is
    // 1, and 9 with the zeros and e-3145729 is 0.9. Zeros alone stay 0 under a huge exponent.
    // Zeros inside an exponent must not count towards its size, so 1e, the zeros and 308 is 1e308.
    const std::vector<std::string> tokens = {
        halfwayToSmallest + "e-324",
        halfwayToSmallest + zeros + "1e-324",
        "-" + halfwayToSmallest + zeros + "e-324",
        "0." + zeros + "17e3145729",
        "1" + zeros + "e-3145728",
        "1" + zeros + ".5e-3145700",
        "." + std::string(2 << 20, '9') + "e1",
        "9" + zeros + "e-3145729",
        zeros + "e99999999999999999999999",
        "1e" + zeros + "308",
        "1e-" + zeros + "400",
    };
    std::string text;
    for (const std::string& t : tokens)
        text += t + " ";
    const std::vector<double> got = readBytes(text, static_cast<int>(tokens.size()));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const double expected = std::strtod(tokens[i].c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&got[i], &expected, sizeof(double)), 0)
            << "token " << i << ": " << got[i] << " against " << expected;
    }
}

// A source that never ends: the read must stop after the samples it needs.
TEST(ReadASCII, ReadsOnlyWhatItNeeds) {
    TempDir dir;
    const std::string fifo = dir.file("endless");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // When the reader closes the pipe, the next write would raise SIGPIPE and end the test
    // program. Ignored, it makes fputs or fflush fail, which ends the writer's loop.
    std::signal(SIGPIPE, SIG_IGN);
    // Opening a FIFO blocks until the other end is opened too, so writer and reader need separate
    // threads.
    std::thread writer([&] {
        std::FILE* f = std::fopen(fifo.c_str(), "wb");
        while (f && std::fputs("1.5 ", f) >= 0 && std::fflush(f) == 0) {
        }
        if (f)
            std::fclose(f);
    });
    WSeries s(512);
    s.ReadASCII(fifo.c_str());
    // This returns only once ReadASCII has closed its end; with the pipe still open but unread,
    // the writer would block for good.
    writer.join();
    EXPECT_EQ(s.data[511], 1.5);
}
