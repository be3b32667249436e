#pragma once

#include "chart/Curve.h"

#include <QChart>
#include <QValueAxis>

#include <optional>
#include <vector>

// The chart of the three curves: the source in dark blue, the result in red and the compare
// signal in green, drawn in that order; no legend, no title, white walls. The axes follow the
// points of the visible curves unless a viewport has been set by zooming or panning.
class CurveChart : public QChart {
    Q_OBJECT
public:
    struct CurveStyle {
        QString name;
        QColor colour;
    };

    explicit CurveChart(QGraphicsItem* parent = nullptr);
    // A chart of other curves, drawn in the order given, otherwise as the one of three.
    explicit CurveChart(const std::vector<CurveStyle>& styles, QGraphicsItem* parent = nullptr);

    static constexpr int curveCount = 3;
    int curvesHeld() const { return static_cast<int>(curves.size()); }
    Curve* curve(int index) const { return curves[static_cast<std::size_t>(index)]; }

    // The shown range in value coordinates: the viewport if set, otherwise the curves' extent.
    QRectF visibleRange() const;
    void setViewport(const QRectF& range);
    void resetViewport();
    bool hasViewport() const { return viewport.has_value(); }

    // Sets the axes and hands each curve what the plot area's pixel columns can show.
    void refresh();

private:
    QRectF dataExtent() const;
    static void setAxisRange(QValueAxis* axis, double low, double high);

    std::vector<Curve*> curves;
    QValueAxis* axisX;
    QValueAxis* axisY;
    std::optional<QRectF> viewport;
};
