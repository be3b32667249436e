#include "support/PixelCount.h"
#include "tests/cli/CliFixture.h"

#include <QColor>
#include <QFile>
#include <QImage>

using namespace wshrink;

namespace {

const std::string noisy = EXAMPLES_DIR "/doppler-noisy.txt";
const std::string clean = EXAMPLES_DIR "/doppler.txt";

class PlotTest : public CliFixture {};

TEST_F(PlotTest, DrawsSourceResultAndReferenceIntoAPng) {
    const CliProcess::Outcome outcome =
        cli({noisy, "-c", clean, "-l", "3", "-o", "out.txt", "--plot", "plot.png"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(exists("out.txt"));
    const QImage image(QString::fromStdString(dir.file("plot.png")));
    ASSERT_EQ(image.size(), QSize(1200, 430));
    EXPECT_GT(pixelsNear(image, QColor(0, 0, 160)), 1000);
    EXPECT_GT(pixelsNear(image, QColor(255, 0, 0)), 1000);
    EXPECT_GT(pixelsNear(image, QColor(0, 128, 0)), 200);
}

// A plot read on its own says what it shows; Qt's note on a missing runtime directory stays out of
// the way.
TEST_F(PlotTest, APlotHasALegendAxisTitlesTheTitleAndTheSizeAsked) {
    unsetenv("XDG_RUNTIME_DIR");
    const CliProcess::Outcome outcome =
        cli({noisy, "-c", clean, "-o", "out.txt", "--plot", "plot.svg", "--title", "Doppler & co",
             "--size", "640x360"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    QFile svg(QString::fromStdString(dir.file("plot.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    for (const char* shown :
         {"Doppler &amp; co", ">sample<", ">value<", "source: doppler-noisy.txt", "result: out.txt",
          "reference: doppler.txt"})
        EXPECT_TRUE(text.contains(shown)) << shown;

    // A TMPDIR that is a file leaves Qt no runtime directory to make, which is no news either.
    const CliProcess::Outcome png = cli({noisy, "--plot", "plot.png", "--size", "640x360"}, "",
                                        {.environment = {{"TMPDIR", write("afile", "")}}});
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.err, "");
    EXPECT_EQ(QImage(QString::fromStdString(dir.file("plot.png"))).size(), QSize(640, 360));
}

// The name's suffix chooses SVG, in either case.
// A table's column and a sound file's channel are drawn as a sample file is: the one chosen.
TEST_F(PlotTest, DrawsTheChosenColumnOrChannel) {
    std::string table = "t,a,b\n";
    for (int i = 0; i < 256; ++i)
        table += std::to_string(i) + "," + std::to_string(std::sin(0.1 * i)) + ",1\n";
    write("in.csv", table);
    const CliProcess::Outcome column =
        cli({"in.csv", "--column", "a", "-o", "out.csv", "--plot", "plot.png"});
    EXPECT_EQ(column.status, 0) << column.err;
    EXPECT_GT(pixelsNear(QImage(QString::fromStdString(dir.file("plot.png"))), QColor(255, 0, 0)),
              200);

    const CliProcess::Outcome both = cli({"in.csv", "-o", "both.csv", "--plot", "both.png"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err.rfind("wshrink-cli: --plot takes one channel, and 'in.csv' has 2 denoised "
                             "columns: choose one with --column C",
                             0),
              0u)
        << both.err;
    EXPECT_FALSE(exists("both.csv") || exists("both.png"));

    const CliProcess::Outcome channel =
        cli({"in.csv", "--column", "b", "--channel", "1", "-o", "c.csv", "--plot", "c.png"});
    EXPECT_EQ(channel.status, 2);
    EXPECT_NE(channel.err.find("--channel chooses a channel of a sound file"), std::string::npos);
}

TEST_F(PlotTest, DrawsAnSvgForAnSvgName) {
    const CliProcess::Outcome outcome = cli({"-n", "256", noisy, "--plot", "plot.SVG"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    QFile svg(QString::fromStdString(dir.file("plot.SVG")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("#ff0000"));
}

TEST_F(PlotTest, AnUnwritablePlotIsAnOutputErrorAndLeavesNoResult) {
    const CliProcess::Outcome outcome =
        cli({"-n", "64", noisy, "-o", "out.txt", "--plot", "nowhere/plot.png"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(
        outcome.err,
        "wshrink-cli: cannot write the plot to 'nowhere/plot.png': No such file or directory\n");
    EXPECT_FALSE(exists("out.txt"));
}

// The plot is drawn first but keeps its name only if the result could be written too.
TEST_F(PlotTest, AFailedResultLeavesNoPlot) {
    const CliProcess::Outcome outcome =
        cli({"-n", "64", noisy, "-o", "nowhere/out.txt", "--plot", "plot.png"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(std::filesystem::directory_iterator(dir.file("")),
              std::filesystem::directory_iterator());
}

} // namespace
