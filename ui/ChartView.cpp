#include "ui/ChartView.h"

#include <QLocale>
#include <QMouseEvent>
#include <QValueAxis>

ChartView::ChartView(const QString& name, QWidget* parent)
    : ChartView(name, parent, new CurveChart) {}

ChartView::ChartView(const QString& name, QWidget* parent, CurveChart* curves)
    : QChartView(curves, parent), curveChart(curves), zoom(this, curveChart), pan(curveChart) {
    setObjectName(name);
    // As a child object of the view the chart and its curves can be found by name from the
    // window; the scene still deletes it, which takes it off this list.
    curveChart->setParent(this);
    setFrameShape(QFrame::NoFrame);
    setRubberBand(QChartView::NoRubberBand);
    // The chart takes no keys, so Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Axis numbers in the user's notation; sample indices up to 2^31 in full digits. Localized
    // labels take only a format with an explicit precision (a bare "%g" draws no text), so the
    // values get %g's own six digits spelled out.
    curveChart->setLocale(QLocale());
    curveChart->setLocalizeNumbers(true);
    setLabelFormat(Qt::Horizontal, "%.10g");
    setLabelFormat(Qt::Vertical, "%.6g");
}

void ChartView::setLabelFormat(Qt::Orientation direction, const char* format) {
    for (QAbstractAxis* axis : curveChart->axes(direction))
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            values->setLabelFormat(format);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        zoom.press(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        pan.press(event->position().toPoint());
    event->accept();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        zoom.move(at);
    if (event->buttons() & Qt::RightButton)
        pan.move(at);
    event->accept();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        zoom.release(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        pan.release();
    event->accept();
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        curveChart->resetViewport();
    event->accept();
}
