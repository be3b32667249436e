/*
 * Tracks a left drag with a rubber band and, on release, turns it into a new chart viewport or a
 * reset. A move or release without a press before it does nothing.
 */
#include "ui/ZoomGesture.h"

#include "chart/CurveChart.h"

#include <QChartView>
#include <QRubberBand>

namespace {

QPointF valueAt(QChartView* view, CurveChart* chart, QPoint at) {
    const QPointF inChart = chart->mapFromScene(view->mapToScene(at));
    return chart->mapToValue(inChart.toPoint());
}

} // namespace

ZoomGesture::ZoomGesture(QChartView* view, CurveChart* chart)
    : view(view), chart(chart), band(new QRubberBand(QRubberBand::Rectangle, view)) {}

ZoomGesture::~ZoomGesture() = default; // the view owns the band

void ZoomGesture::press(QPoint at) {
    start = at;
    dragging = true;
    band->setGeometry(QRect(start, QSize()));
    band->show();
}

void ZoomGesture::move(QPoint to) {
    if (dragging)
        band->setGeometry(QRect(start, to).normalized());
}

void ZoomGesture::release(QPoint at) {
    // The release after a double click ends here, since the view passes on no press for the second
    // click.
    if (!dragging)
        return;
    dragging = false;
    band->hide();
    if (at.x() < start.x()) {
        chart->resetViewport();
        return;
    }
    const QRect dragged = QRect(start, at).normalized();
    // QRect counts both end pixels: from x 10 to 11 the width is 2 and the drag is dropped, to 12
    // it is 3 and wide enough. A plain click is thus ignored.
    if (dragged.width() < leastDrag || dragged.height() < leastDrag)
        return;
    chart->setViewport(QRectF(valueAt(view, chart, dragged.topLeft()),
                              valueAt(view, chart, dragged.bottomRight())));
}
