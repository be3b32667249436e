#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <vector>

// What a plot that stands on its own shows beside the curves: a title (none when empty), a legend
// entry for each of the source, result and compare curves that is drawn, and the axis titles.
struct PlotLabels {
    QString title;
    std::array<QString, 3> curveNames;
    QString axisX = QStringLiteral("sample");
    QString axisY = QStringLiteral("value");
};

// Draws the chart of the window, without a window: the source in dark blue, the result in red and
// the compare signal in green (a null pointer leaves its curve empty), at `size` pixels, into
// `file`. With labels the picture has a legend, axis titles and the title; without, it is the
// window's chart as it is. A name ending in ".svg" (any case) gives an SVG drawing, any other name
// an image in the format its suffix names (PNG when it names none). Creates an offscreen
// QApplication for the call when the process has none. Returns false when the file could not be
// written.
bool renderPlot(const std::vector<double>* source, const std::vector<double>* result,
                const std::vector<double>* compare, const QString& file, QSize size,
                const PlotLabels* labels = nullptr);
