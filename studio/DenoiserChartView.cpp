/*
 * Adds wheel and keyboard navigation to a chart of four curves. Zooming and panning work alike:
 * they read the visible range in value coordinates, compute a new rectangle and set it as the
 * viewport. Keys zoom about the middle of the range, the wheel about the value under the pointer.
 */
#include "studio/DenoiserChartView.h"

#include <QKeyEvent>
#include <QLegend>
#include <QWheelEvent>

#include <cmath>

namespace {

// The entries must stay in the order of CurveIndex, whose values number these curves.
const std::vector<CurveChart::CurveStyle> styles = {
    {"noisy", QColor(150, 160, 190)},
    {"removed", QColor(240, 170, 40)},
    {"denoised", QColor(200, 0, 0)},
    {"reference", QColor(0, 128, 0)},
};

constexpr double zoomStep = 0.8;
constexpr double panStep = 0.1;

} // namespace

DenoiserChartView::DenoiserChartView(QWidget* parent)
    : ChartView("chart", parent, new CurveChart(styles)) {
    curves()->legend()->show();
    curves()->legend()->setAlignment(Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip("Wheel or +/- zoom, arrows pan, 0 or Home shows all; drag with the left button "
               "to zoom into a box, the right to pan, double click to show all");
}

void DenoiserChartView::zoomAbout(QPointF centre, double factor) {
    const QRectF range = curves()->visibleRange();
    // Scaling the distance to the edge keeps the centre at the same place on screen: with 0 to 100
    // shown, centre 25 and factor 0.8, left is 5 and the width 80, so 25 is still a quarter of the
    // way across.
    const double left = centre.x() - (centre.x() - range.left()) * factor;
    const double top = centre.y() - (centre.y() - range.top()) * factor;
    curves()->setViewport(QRectF(left, top, range.width() * factor, range.height() * factor));
}

void DenoiserChartView::zoomBy(double factor) {
    zoomAbout(curves()->visibleRange().center(), factor);
}

void DenoiserChartView::panBy(double across, double up) {
    const QRectF range = curves()->visibleRange();
    curves()->setViewport(range.translated(range.width() * across, range.height() * up));
}

void DenoiserChartView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel; finer devices give fractions, which zoom
    // proportionally less.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0)
        return;
    const QPointF inChart = curves()->mapFromScene(mapToScene(event->position().toPoint()));
    zoomAbout(curves()->mapToValue(inChart), std::pow(zoomStep, steps));
    event->accept();
}

void DenoiserChartView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(zoomStep);
        break;
    case Qt::Key_Minus:
        // The reciprocal, 1.25, makes one step out undo one step in.
        zoomBy(1.0 / zoomStep);
        break;
    case Qt::Key_Left:
        panBy(-panStep, 0.0);
        break;
    case Qt::Key_Right:
        panBy(panStep, 0.0);
        break;
    case Qt::Key_Up:
        panBy(0.0, panStep);
        break;
    case Qt::Key_Down:
        panBy(0.0, -panStep);
        break;
    case Qt::Key_0:
    case Qt::Key_Home:
        curves()->resetViewport();
        break;
    default:
        ChartView::keyPressEvent(event);
        return;
    }
    event->accept();
}
