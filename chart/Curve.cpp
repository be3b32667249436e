#include "chart/Curve.h"

#include <QPen>

#include <algorithm>
#include <cmath>

Curve::Curve(const QString& name, const QColor& colour, QObject* parent) : QLineSeries(parent) {
    setObjectName(name);
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    setPen(pen);
    setColor(colour);
    setPointsVisible(false);
    setPointLabelsVisible(false);
}

void Curve::Clear() {
    values.clear();
    finitePoints = 0;
    values.shrink_to_fit();
    QLineSeries::clear();
    shown.reset();
    emit pointsChanged();
}

void Curve::AddArray(const double* added, int count) {
    if (count <= 0)
        return;
    values.insert(values.end(), added, added + count);
    for (int i = 0; i < count; ++i)
        includeInRange(added[i]);
    shown.reset();
    emit pointsChanged();
}

// The points handed over depend on the range across and the width alone, so a change of another
// curve or of the range up and down leaves them as they are.
void Curve::showRange(double x0, double x1, int columns) {
    const Shown wanted{x0, x1, columns};
    if (shown == wanted)
        return;
    shown = wanted;
    const qsizetype n = static_cast<qsizetype>(values.size());
    if (n == 0 || !(x1 >= x0)) {
        QLineSeries::clear();
        return;
    }
    const double last = n - 1;
    const qsizetype first = static_cast<qsizetype>(std::clamp(std::floor(x0), 0.0, last));
    const qsizetype end = static_cast<qsizetype>(std::clamp(std::ceil(x1), 0.0, last));
    replace(reduced(first, end, std::max(columns, 1)));
}

// Up to four points per column keep the picture a full drawing would give; below that many
// points every one is handed over.
QList<QPointF> Curve::reduced(qsizetype first, qsizetype last, int columns) const {
    const qsizetype span = last - first + 1;
    QList<QPointF> out;
    if (span <= 4 * static_cast<qsizetype>(columns)) {
        out.reserve(span);
        for (qsizetype i = first; i <= last; ++i)
            out.append(QPointF(static_cast<double>(i), values[static_cast<std::size_t>(i)]));
        return out;
    }
    out.reserve(4 * static_cast<qsizetype>(columns));
    for (qsizetype c = 0; c < columns; ++c)
        appendColumn(out, first + span * c / columns, first + span * (c + 1) / columns);
    return out;
}

// The first, lowest, highest and last point of [begin, end), in index order, each once.
void Curve::appendColumn(QList<QPointF>& out, qsizetype begin, qsizetype end) const {
    const auto base = values.begin();
    const auto [low, high] = std::minmax_element(base + begin, base + end);
    qsizetype picks[4] = {begin, low - base, high - base, end - 1};
    std::sort(picks, picks + 4);
    for (qsizetype i = 0; i < 4; ++i) {
        if (i > 0 && picks[i] == picks[i - 1])
            continue;
        const qsizetype k = picks[i];
        out.append(QPointF(static_cast<double>(k), values[static_cast<std::size_t>(k)]));
    }
}

// Non-finite values take no part in the range, so the axes stay usable.
void Curve::includeInRange(double v) {
    if (!std::isfinite(v))
        return;
    lowest = finitePoints == 0 ? v : std::min(lowest, v);
    highest = finitePoints == 0 ? v : std::max(highest, v);
    ++finitePoints;
}
