#pragma once

#include "chart/CurveChart.h"
#include "ui/PanGesture.h"
#include "ui/ZoomGesture.h"

#include <QChartView>

// The chart in the window, with the usual mouse use of a chart: the left button zooms (a double
// click shows all points again), the right button pans.
class ChartView : public QChartView {
    Q_OBJECT
public:
    ChartView(const QString& name, QWidget* parent);
    // A view of another chart, which it takes.
    ChartView(const QString& name, QWidget* parent, CurveChart* chart);

    CurveChart* curves() const { return curveChart; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setLabelFormat(Qt::Orientation direction, const char* format);

    CurveChart* curveChart;
    ZoomGesture zoom;
    PanGesture pan;
};
