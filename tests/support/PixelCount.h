#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

// Lines are antialiased: pure curve colours appear only where a line passes exactly over a pixel
// centre, so a colour counts as drawn where a pixel comes close to it.
inline int pixelsNear(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            count += std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                         std::abs(p.blue() - colour.blue()) <
                     60;
        }
    return count;
}
