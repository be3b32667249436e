#pragma once

#include <QSize>
#include <QString>

#include <vector>

// Draws the chart of the window, without a window: the source in dark blue, the result in red and
// the compare signal in green (a null pointer leaves its curve empty), at `size` pixels, into
// `file`. A name ending in ".svg" (any case) gives an SVG drawing, any other name an image in the
// format its suffix names (PNG when it names none). Creates an offscreen QApplication for the call
// when the process has none. Returns false when the file could not be written.
bool renderPlot(const std::vector<double>* source, const std::vector<double>* result,
                const std::vector<double>* compare, const QString& file, QSize size);
