/*
 * Draws sine waves with renderPlot and inspects what it wrote: pixel counts for a PNG, the text
 * for an SVG, and the return value for a path that cannot be written. A null pointer leaves a
 * curve out.
 */
#include "chart/renderPlot.h"
#include "support/PixelCount.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cmath>
#include <vector>

using namespace wshrink;

namespace {

// A step of 0.05 radians makes a period of about 126 samples, so 1000 samples show nearly eight
// periods.
std::vector<double> wave(int n, double amplitude) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = amplitude * std::sin(i * 0.05);
    return v;
}

// Matches exactly, alpha included, so colour must be opaque as qRgb() makes it.
int pixelsOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

TEST(RenderPlotTest, DrawsTheGivenCurvesInTheirColoursIntoAPng) {
    TempDir dir;
    const QString file = QString::fromStdString(dir.file("plot.png"));
    const std::vector<double> source = wave(1000, 1.0);
    const std::vector<double> result = wave(1000, 0.5);

    ASSERT_TRUE(renderPlot(&source, &result, nullptr, file, QSize(500, 300)));

    const QImage image(file);
    ASSERT_EQ(image.size(), QSize(500, 300));
    EXPECT_GT(pixelsNear(image, QColor(0, 0, 160)), 100);
    EXPECT_GT(pixelsNear(image, QColor(255, 0, 0)), 100);
    // The third curve is null, so its green must be absent. The SVG test looks for the same green,
    // #008000, where that curve is given.
    EXPECT_EQ(pixelsNear(image, QColor(0, 128, 0)), 0);
    // Over 75000 of the 150000 pixels must be pure white, so the background has to fill most of
    // the picture.
    EXPECT_GT(pixelsOf(image, qRgb(255, 255, 255)), 500 * 300 / 2);
}

TEST(RenderPlotTest, WritesAnSvgDrawingForAnSvgName) {
    TempDir dir;
    // The upper-case suffix checks that the format is chosen without regard to case.
    const QString file = QString::fromStdString(dir.file("plot.SVG"));
    const std::vector<double> compare = wave(100, 2.0);

    ASSERT_TRUE(renderPlot(nullptr, nullptr, &compare, file, QSize(400, 200)));

    QFile svg(file);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("#008000"));
}

TEST(RenderPlotTest, ReportsAFileThatCannotBeWritten) {
    const std::vector<double> source = wave(10, 1.0);
    EXPECT_FALSE(renderPlot(&source, nullptr, nullptr, "/nonexistent-dir/plot.png", QSize(50, 50)));
    EXPECT_FALSE(renderPlot(&source, nullptr, nullptr, "/nonexistent-dir/plot.svg", QSize(50, 50)));
}

} // namespace
