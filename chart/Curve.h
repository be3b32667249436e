#pragma once

#include <QLineSeries>

#include <optional>
#include <vector>

// A line curve that holds its own copy of every point, X being the point's index, and hands the
// chart only what the pixels can show: per pixel column the first, lowest, highest and last point.
class Curve : public QLineSeries {
    Q_OBJECT
public:
    Curve(const QString& name, const QColor& colour, QObject* parent = nullptr);

    // Removes every point.
    void Clear();
    // Appends count values; each becomes the point (number of points held before it, value).
    void AddArray(const double* values, int count);

    int count() const { return static_cast<int>(values.size()); }
    double y(int index) const { return values[static_cast<std::size_t>(index)]; }
    // The range of the finite values; hasRange() is false when there is none.
    bool hasRange() const { return finitePoints > 0; }
    double minimumY() const { return lowest; }
    double maximumY() const { return highest; }

    // Hands the series the points between x0 and x1 (and one beyond each end, so the line reaches
    // the edges) reduced to what `columns` pixel columns can show.
    void showRange(double x0, double x1, int columns);

signals:
    void pointsChanged();

private:
    QList<QPointF> reduced(qsizetype first, qsizetype last, int columns) const;
    void appendColumn(QList<QPointF>& out, qsizetype begin, qsizetype end) const;
    void includeInRange(double v);

    struct Shown {
        double x0;
        double x1;
        int columns;
        bool operator==(const Shown&) const = default;
    };

    std::vector<double> values;
    double lowest = 0.0;
    double highest = 0.0;
    std::size_t finitePoints = 0;
    std::optional<Shown> shown; // what the series was last given
};
