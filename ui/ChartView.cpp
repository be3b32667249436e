#include "ui/ChartView.h"

#include <QLocale>
#include <QMouseEvent>
#include <QValueAxis>

ChartView::ChartView(const QString& name, QWidget* parent)
    : QChartView(new CurveChart, parent), curveChart(static_cast<CurveChart*>(chart())),
      zoom(this, curveChart), pan(curveChart) {
    setObjectName(name);
    // As a child object of the view the chart and its curves can be found by name from the
    // window; the scene still deletes it, which takes it off this list.
    curveChart->setParent(this);
    setFrameShape(QFrame::NoFrame);
    setRubberBand(QChartView::NoRubberBand);
    // The chart takes no keys, so Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Axis numbers in the user's notation; sample indices up to 2^31 in full digits.
    curveChart->setLocale(QLocale());
    curveChart->setLocalizeNumbers(true);
    for (QAbstractAxis* axis : curveChart->axes(Qt::Horizontal))
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            values->setLabelFormat("%.10g");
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
