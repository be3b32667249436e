/*
 * Turns pointer steps in pixels into shifts of the chart's visible range, measured from the
 * previous move and not from the press.
 */
#include "ui/PanGesture.h"

#include "chart/CurveChart.h"

PanGesture::PanGesture(CurveChart* chart) : chart(chart) {}

void PanGesture::press(QPoint at) {
    last = at;
    dragging = true;
}

void PanGesture::move(QPoint to) {
    const QRectF area = chart->plotArea();
    if (!dragging || area.width() <= 0 || area.height() <= 0)
        return;
    const QPoint step = to - last;
    last = to;
    // With 100 units across 500 pixels, a step of 10 pixels right moves the range by -2, so the
    // curve follows the pointer.
    const QRectF range = chart->visibleRange();
    // Values grow upwards while pixels grow downwards.
    chart->setViewport(range.translated(-step.x() * range.width() / area.width(),
                                        step.y() * range.height() / area.height()));
}

void PanGesture::release() {
    dragging = false;
}
