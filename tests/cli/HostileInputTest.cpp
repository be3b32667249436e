/*
 * Runs the program on awkward files and arguments and checks its status, its standard error and
 * the files it leaves. Each row of one table carries its own setup and its own final check as
 * closures, and a single loop drives them: empty the directory, plant the files, run, compare,
 * check the files. The rows cover results that collide with inputs or special files, numbers that
 * are not finite or overflow, sound files cut short, and odd but valid tables.
 */
#include "tests/cli/CliFixture.h"
#include "tests/cli/SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sys/stat.h>

using namespace wshrink;

namespace {

// What a hostile or careless user may hand the program, each with the status it must end with,
// a text its standard error must hold, and what must hold of the files afterwards.
struct HostileCase {
    const char* what;
    std::function<void()> plant; // makes the files
    std::vector<std::string> args;
    int status;
    std::string message; // "" for a run that must say nothing
    std::function<void()> holds;
};

// Comma-separated rows without a header, a counter and a sine: the first is "1,0.110883".
std::string table(int rows) {
    std::string text;
    for (int i = 1; i <= rows; ++i)
        text += std::to_string(i) + "," + std::to_string(std::sin(i / 9.0)) + "\n";
    return text;
}

class HostileInputTest : public CliFixture {
protected:
    // The leading :: is needed, as this method's own name hides the system call. A failed ASSERT
    // leaves only this method, not the test that called it.
    void link(const std::string& from, const std::string& to) const {
        ASSERT_EQ(::link(dir.file(from).c_str(), dir.file(to).c_str()), 0);
    }
    // The file as the run must have left it: there, of the given number of lines.
    void expectLines(const std::string& name, long long lines) const {
        const std::string text = read(name);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines) << name;
    }
};

TEST_F(HostileInputTest, EndsAsItMustAndLeavesTheFilesSound) {
    const std::string rows = table(1000);
    std::string huge, counting;
    // Each value is finite, but the sum of two, 2.4e308, is beyond the largest double, about
    // 1.8e308.
    for (int i = 0; i < 1024; ++i)
        huge += "1.2e308\n";
    for (int i = 1; i <= 64; ++i)
        counting += std::to_string(i) + "\n";
    std::string wild;
    // Every third value, from the first on, is negative. Neighbours then differ by up to 2.9e308,
    // which no double holds.
    for (int i = 0; i < 1024; ++i)
        wild += i % 3 ? "1.2e308\n" : "-1.7e308\n";
    std::vector<double> withNaN = tone(3000);
    // Starts at index 0, so the message expected below names sample 0.
    for (std::size_t i = 0; i < withNaN.size(); i += 30)
        withNaN[i] = std::numeric_limits<double>::quiet_NaN();

    // The closures capture the texts above by reference and run only in the loop below, while
    // those are still alive. Nothing is written while the table is built, which matters because
    // the loop empties the directory before each case.
    const HostileCase cases[] = {
        {"a table written onto itself, with a hard link of it",
         [&] {
             write("d.csv", rows);
             link("d.csv", "d-link.csv");
         },
         {"d.csv", "-o", "d.csv"},
         0,
         "",
         [&] {
             expectLines("d.csv", 1000);
             // Both names must still show the same content. Renaming a new file over d.csv would
             // fail here: d-link.csv would keep the old data.
             EXPECT_EQ(read("d-link.csv"), read("d.csv"));
         }},
        {"a table written onto a hard link of itself",
         [&] {
             write("d.tsv", "t\tv\n1\t0.5\n2\t0.25\n3\t0.75\n4\t1\n");
             // With zero layers the samples do not change, so the result written through the link
             // must equal the planted text. Losing the input before it was read in full would show
             // as a difference.
             link("d.tsv", "d-link.tsv");
         },
         {"-l", "0", "d.tsv", "-o", "d-link.tsv"},
         0,
         "",
         [&] { EXPECT_EQ(read("d.tsv"), "t\tv\n1\t0.5\n2\t0.25\n3\t0.75\n4\t1\n"); }},
        {"a named pipe where a batch writes a result",
         [&] {
             write("a.txt", "1 2 3 4");
             write("b.txt", "5 6 7 8");
             mkdir(dir.file("out").c_str(), 0755);
             // Opening a pipe for writing normally waits for a reader, and there is none, so a run
             // that tried it would hang instead of reporting. The second input must still get its
             // result, although the status is 1.
             ASSERT_EQ(mkfifo(dir.file("out/a.txt").c_str(), 0644), 0);
         },
         {"a.txt", "b.txt", "-o", "out"},
         1,
         "'a.txt' would be written to 'out/a.txt', which is no regular file",
         [&] { expectLines("out/b.txt", 4); }},
        {"a batch's result that is another input under another name",
         [&] {
             write("a.txt", "1 2 3 4");
             write("c.txt", "5 6 7 8");
             mkdir(dir.file("out").c_str(), 0755);
             // out/a.txt and c.txt are now one file, so writing the first result would destroy the
             // second input. The names differ, so comparing paths as text would not reveal it.
             link("c.txt", "out/a.txt");
         },
         {"a.txt", "c.txt", "-o", "out"},
         1,
         "'a.txt' would be written to 'out/a.txt', which is the input 'c.txt'",
         [&] { EXPECT_EQ(read("out/a.txt"), "5 6 7 8"); }},
        {"NaN samples in a float WAV",
         [&] { writeSound(dir.file("nan.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, withNaN); },
         {"nan.wav", "-o", "out.wav"},
         1,
         "cannot shrink 'nan.wav': sample 0 is not a finite number",
         [&] { EXPECT_FALSE(exists("out.wav")); }},
        {"samples whose shrinkage overflows",
         [&] { write("huge.txt", huge); },
         {"huge.txt", "-o", "out.txt"},
         1,
         "cannot shrink 'huge.txt': the result is not a finite number at sample 0",
         [&] { EXPECT_FALSE(exists("out.txt")); }},
        {"samples whose denoising overflows",
         [&] { write("wild.txt", wild); },
         {"--denoise", "wild.txt", "-o", "out.txt"},
         1,
         "cannot denoise 'wild.txt': ",
         [&] { EXPECT_FALSE(exists("out.txt")); }},
        {"a FLAC cut after its header",
         [&] {
             writeSound(dir.file("whole.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, tone(8000));
             // The first 42 bytes of a FLAC file are the marker (4), a block header (4) and the
             // stream info (34). The length of 8000 frames is therefore still known, but no audio
             // follows.
             write("cut.flac", read("whole.flac").substr(0, 42));
         },
         {"cut.flac", "-o", "out.flac"},
         1,
         "cannot read 'cut.flac': it ends after 0 of its 8000 frames (it is cut short)",
         [&] { EXPECT_FALSE(exists("out.flac")); }},
        {"an Ogg cut short",
         [&] {
             writeSound(dir.file("whole.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, tone(8000));
             const std::string whole = read("whole.ogg");
             // Nine tenths of the file keep its start intact, so the damage lies at the end and
             // not in the headers.
             write("cut.ogg", whole.substr(0, whole.size() * 9 / 10));
         },
         {"cut.ogg", "-o", "out.ogg"},
         1,
         "cannot read 'cut.ogg': ",
         [&] { EXPECT_FALSE(exists("out.ogg")); }},
        {"control bytes in a cell",
         [&] { write("esc.csv", std::string("v\n1\n\x1b[2Jx\0y\n", 12)); },
         {"esc.csv", "-o", "out.txt"},
         1,
         "'\\x1b[2Jx\\x00y' is not a finite number",
         [&] { EXPECT_FALSE(exists("out.txt")); }},
        {"a number below the smallest double in a table",
         [&] { write("tiny.csv", "v\n1\n1e-400\n2\n"); },
         {"-l", "0", "tiny.csv", "-o", "out.csv"},
         0,
         "",
         [&] { EXPECT_EQ(read("out.csv"), "v\n1\n0\n2\n"); }},
        {"a header longer than the head that detection reads",
         [&] { write("long.csv", std::string(1100000, 'x') + ",v\n" + rows); },
         {"-l", "0", "long.csv", "-o", "out.csv"},
         0,
         "",
         [&] { expectLines("out.csv", 1001); }},
        {"a table whose lines end with CR alone",
         [&] { write("mac.csv", "t,v\r0,1.5\r1,0.5\r2,2.5\r"); },
         {"-l", "0", "mac.csv", "-o", "out.csv"},
         0,
         "",
         [&] { EXPECT_EQ(read("out.csv"), "t,v\n0,1.5\n1,0.5\n2,2.5\n"); }},
        {"a shift per sample, and more",
         [&] { write("short.txt", counting); },
         {"--shifts", "100000", "short.txt", "-o", "out.txt"},
         0,
         "warning: --shifts 100000 is at least the number of samples (64)",
         [&] { expectLines("out.txt", 64); }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases reuse names, so nothing may survive from the one before. The pipe left at
        // out/a.txt, for instance, would make the next case's link() fail, and an old out.txt
        // would break the checks that no result exists. remove_all deletes the directory too,
        // hence its creation again.
        std::filesystem::remove_all(dir.file(""));
        std::filesystem::create_directory(dir.file(""));
        c.plant();
        const CliProcess::Outcome outcome = cli(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        // The empty message needs its own branch: find("") succeeds in any text, so a run that
        // wrote an unexpected warning would pass.
        if (c.message.empty())
            EXPECT_EQ(outcome.err, "");
        else
            EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // One case plants a NUL byte in a cell; the message must show it as \x00 and not pass the
        // raw byte on.
        EXPECT_EQ(outcome.err.find('\0'), std::string::npos);
        c.holds();
    }
}

} // namespace
