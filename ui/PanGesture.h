#pragma once

#include <QPoint>

class CurveChart;

// Panning with the right button: the shown range follows the pointer.
class PanGesture {
public:
    explicit PanGesture(CurveChart* chart);

    void press(QPoint at);
    void move(QPoint to);
    void release();

private:
    CurveChart* chart;
    QPoint last;
    bool dragging = false;
};
