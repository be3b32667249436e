#include "chart/CurveChart.h"

#include <QBrush>
#include <QLegend>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const std::vector<CurveChart::CurveStyle> windowStyles = {
    {"Series1", QColor(0, 0, 160)},
    {"Series2", QColor(255, 0, 0)},
    {"Series3", QColor(0, 128, 0)},
};

// A round step near a fifth of the span: 1, 2 or 5 times a power of ten.
double tickStep(double span) {
    const double raw = span / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    return 10.0 * power;
}

// A degenerate span gets room around it so the points stay in view.
std::pair<double, double> widened(double low, double high) {
    if (high > low)
        return {low, high};
    const double pad = low == 0.0 ? 1.0 : std::abs(low) * 0.1;
    return {low - pad, high + pad};
}

} // namespace

CurveChart::CurveChart(QGraphicsItem* parent) : CurveChart(windowStyles, parent) {}

CurveChart::CurveChart(const std::vector<CurveStyle>& styles, QGraphicsItem* parent)
    : QChart(parent), axisX(new QValueAxis(this)), axisY(new QValueAxis(this)) {
    legend()->hide();
    setTitle(QString());
    setBackgroundBrush(Qt::white);
    setPlotAreaBackgroundBrush(Qt::white);
    setPlotAreaBackgroundVisible(true);
    setAnimationOptions(QChart::NoAnimation);
    addAxis(axisX, Qt::AlignBottom);
    addAxis(axisY, Qt::AlignLeft);
    for (QValueAxis* axis : {axisX, axisY}) {
        axis->setLabelFormat("%g");
        axis->setTickAnchor(0.0);
    }
    for (const CurveStyle& style : styles) {
        Curve* c = new Curve(style.name, style.colour, this);
        addSeries(c);
        c->attachAxis(axisX);
        c->attachAxis(axisY);
        connect(c, &Curve::pointsChanged, this, &CurveChart::refresh);
        curves.push_back(c);
    }
    connect(this, &QChart::plotAreaChanged, this, &CurveChart::refresh);
    refresh();
}

QRectF CurveChart::visibleRange() const {
    return viewport ? *viewport : dataExtent();
}

void CurveChart::setViewport(const QRectF& range) {
    viewport = range.normalized();
    refresh();
}

void CurveChart::resetViewport() {
    viewport.reset();
    refresh();
}

void CurveChart::refresh() {
    const QRectF range = visibleRange();
    setAxisRange(axisX, range.left(), range.right());
    setAxisRange(axisY, range.top(), range.bottom());
    const int columns = static_cast<int>(std::ceil(plotArea().width()));
    for (Curve* c : curves)
        c->showRange(axisX->min(), axisX->max(), columns);
}

// The points of the visible curves span [0, longest - 1] across and their finite values up and
// down; with no point at all the axes show 0 to 1.
QRectF CurveChart::dataExtent() const {
    int longest = 0;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const Curve* c : curves) {
        if (!c->isVisible() || c->count() == 0)
            continue;
        longest = std::max(longest, c->count());
        if (c->hasRange()) {
            low = std::min(low, c->minimumY());
            high = std::max(high, c->maximumY());
        }
    }
    if (longest == 0)
        return QRectF(0.0, 0.0, 1.0, 1.0);
    if (low > high)
        low = high = 0.0;
    return QRectF(QPointF(0.0, low), QPointF(longest - 1.0, high));
}

// Round ticks where adding a step moves along the axis; the axis' own even spacing otherwise
// (a span far below the values' precision). The axis counts its ticks whenever the range or the
// step changes, so it spaces them evenly while the two do not yet match.
void CurveChart::setAxisRange(QValueAxis* axis, double low, double high) {
    const auto [from, to] = widened(low, high);
    const double step = tickStep(to - from);
    const bool round = std::isnormal(step) && std::isfinite(step) &&
                       std::abs(from) + step > std::abs(from) && std::abs(to) + step > std::abs(to);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(from, to);
    if (!round)
        return;
    axis->setTickInterval(step);
    axis->setTickType(QValueAxis::TicksDynamic);
}
