#pragma once

#include <QPoint>

class CurveChart;
class QChartView;
class QRubberBand;

// Zooming with the left button: dragging a rectangle from left to right shows what it encloses,
// dragging from right to left shows all points again.
class ZoomGesture {
public:
    ZoomGesture(QChartView* view, CurveChart* chart);
    ~ZoomGesture();
    ZoomGesture(const ZoomGesture&) = delete;
    ZoomGesture& operator=(const ZoomGesture&) = delete;

    void press(QPoint at);
    void move(QPoint to);
    void release(QPoint at);

private:
    static constexpr int leastDrag = 3;

    QChartView* view;
    CurveChart* chart;
    QRubberBand* band;
    QPoint start;
    bool dragging = false;
};
