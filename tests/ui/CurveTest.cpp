/*
 * Checks the chart on its own, without the main window or its series. The first tests append
 * values to curves and look at what the chart is given to draw and which range its axes take. The
 * gesture tests send mouse events to a shown ChartView and read the resulting range back. Those
 * events need a finished layout, because positions are computed from the plot area.
 */
#include "ui/ChartView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The fixed seed makes a failure repeatable with the same library. The tests compare against the
// generated vector itself, so they do not depend on particular values.
std::vector<double> randomValues(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal;
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = normal(generator);
    return v;
}

TEST(CurveTest, AppendedValuesTakeTheNextIndicesAndClearRemovesThemAll) {
    CurveChart chart;
    Curve* curve = chart.curve(0);
    const double first[] = {1.0, -2.0};
    const double second[] = {3.5};
    // Takes indices 0 and 1, so the single value of the next call lands at index 2.
    curve->AddArray(first, 2);
    curve->AddArray(second, 1);
    ASSERT_EQ(curve->count(), 3);
    EXPECT_EQ(curve->y(0), 1.0);
    EXPECT_EQ(curve->y(2), 3.5);
    EXPECT_EQ(curve->points(), (QList<QPointF>{{0, 1.0}, {1, -2.0}, {2, 3.5}}));
    curve->Clear();
    EXPECT_EQ(curve->count(), 0);
    EXPECT_TRUE(curve->points().isEmpty());
}

// A million points reach the chart as at most four per pixel column, in index order, keeping the
// first and last point and every column's extremes.
TEST(CurveTest, ALargeCurveHandsTheChartWhatThePixelsCanShowAndKeepsEveryPoint) {
    CurveChart chart;
    chart.resize(800, 300);
    const std::vector<double> values = randomValues(1'000'000, 7);
    Curve* curve = chart.curve(0);
    curve->AddArray(values.data(), static_cast<int>(values.size()));

    EXPECT_EQ(curve->count(), 1'000'000);
    const QList<QPointF> shown = curve->points();
    const int columns = static_cast<int>(std::ceil(chart.plotArea().width()));
    // Guards the bounds below: a plot area that had not been laid out would give too few columns
    // for them to mean much.
    EXPECT_GT(columns, 500);
    // Four per column leaves room for its first, last, lowest and highest point. With over a
    // thousand samples in a column the lowest and highest differ, hence at least two.
    EXPECT_LE(shown.size(), 4 * columns);
    EXPECT_GE(shown.size(), 2 * columns);
    EXPECT_EQ(shown.front(), QPointF(0, values.front()));
    EXPECT_EQ(shown.back(), QPointF(999'999, values.back()));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](QPointF a, QPointF b) { return a.x() < b.x(); }));
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // A sample's x is its index, which is its distance from the start of the vector.
    EXPECT_TRUE(shown.contains(QPointF(low - values.begin(), *low)));
    EXPECT_TRUE(shown.contains(QPointF(high - values.begin(), *high)));
    // Each point handed over must be a real sample at its own index, not an average of neighbours.
    for (const QPointF& p : shown)
        ASSERT_EQ(p.y(), values[static_cast<std::size_t>(p.x())]);
}

TEST(CurveTest, TheAxesSpanThePointsOfTheVisibleCurves) {
    CurveChart chart;
    chart.resize(600, 300);
    const double source[] = {-1.0, 3.0, 0.0, 2.0};
    const std::vector<double> compare(10, 5.0);
    chart.curve(0)->AddArray(source, 4);
    chart.curve(2)->AddArray(compare.data(), 10);
    // The x range comes from the ten compare points, 0 to 9, and the y range joins the -1 of the
    // source with the 5 of the compare curve. The rectangle's top holds the smaller y.
    EXPECT_EQ(chart.visibleRange(), QRectF(QPointF(0, -1), QPointF(9, 5)));

    // Hiding leaves the points in place but takes them out of the range, so the four source points
    // alone set it: 0 to 3 and -1 to 3.
    chart.curve(2)->setVisible(false);
    EXPECT_EQ(chart.visibleRange(), QRectF(QPointF(0, -1), QPointF(3, 3)));
    chart.curve(0)->Clear();
    EXPECT_EQ(chart.visibleRange(), QRectF(0, 0, 1, 1)) << "no point shown";
}

TEST(CurveTest, NonFiniteValuesAreHeldButLeaveTheAxesUsable) {
    CurveChart chart;
    // The NaN and the infinity keep their indices, so 4.0 sits at x 3, but they are left out of
    // the y range, which stays 1 to 4.
    const double values[] = {1.0, std::nan(""), HUGE_VAL, 4.0};
    chart.curve(1)->AddArray(values, 4);
    EXPECT_EQ(chart.curve(1)->count(), 4);
    EXPECT_EQ(chart.visibleRange(), QRectF(QPointF(0, 1), QPointF(3, 4)));
}

// A chart view of a known size over one curve of 1001 points, y from 0 to 100.
class ChartGestureTest : public testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 400);
        view.show();
        std::vector<double> ramp;
        // Each y is a tenth of its x, so the full range is 0 to 1000 by 0 to 100 and fractions of
        // the plot area convert easily.
        for (int i = 0; i <= 1000; ++i)
            ramp.push_back(i / 10.0);
        chart()->curve(0)->AddArray(ramp.data(), static_cast<int>(ramp.size()));
        // Lets the pending show and layout events run before a test asks for positions.
        QApplication::processEvents();
    }

    CurveChart* chart() { return view.curves(); }

    // The viewport position of a fraction of the plot area, from its top left corner.
    QPoint at(double fx, double fy) {
        // Fractions run downwards while y values grow upwards: fy 0.25 is at y 75 in the full
        // view. The result is rounded to whole pixels, which is why the gesture tests allow a
        // tolerance.
        const QRectF area = chart()->plotArea();
        const QPointF scene = chart()->mapToScene(
            QPointF(area.left() + fx * area.width(), area.top() + fy * area.height()));
        return view.mapFromScene(scene);
    }

    // The viewport receives the event because a graphics view handles the mouse there. Sending is
    // synchronous, so the local event outlives its handling.
    void send(QEvent::Type type, QPoint where, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(where), view.viewport()->mapToGlobal(QPointF(where)),
                          button, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    void drag(Qt::MouseButton button, QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, from, button, button);
        // A move names no button of its own and reports the pressed one as held; the release
        // reports none held.
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
        send(QEvent::MouseMove, to, Qt::NoButton, button);
        send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    ChartView view{"Chart1", nullptr};
};

TEST_F(ChartGestureTest, DraggingARectangleToTheRightZoomsIntoIt) {
    // Spans x 250 to 750, and y from 75 down to 50.
    drag(Qt::LeftButton, at(0.25, 0.25), at(0.75, 0.5));
    ASSERT_TRUE(chart()->hasViewport());
    const QRectF shown = chart()->visibleRange();
    // The plot is less than 800 pixels wide for 1000 units, so one pixel is more than 1.25 units
    // and rounding alone can shift an edge by that much.
    EXPECT_NEAR(shown.left(), 250, 3);
    EXPECT_NEAR(shown.right(), 750, 3);
    EXPECT_NEAR(shown.top(), 50, 1);
    EXPECT_NEAR(shown.bottom(), 75, 1);
    EXPECT_LT(chart()->curve(0)->points().size(), 560) << "only the points in view";
}

TEST_F(ChartGestureTest, DraggingToTheLeftOrADoubleClickShowsAllPointsAgain) {
    drag(Qt::LeftButton, at(0.25, 0.25), at(0.75, 0.5));
    // Ending to the left of the start, 0.6 to 0.4, resets the view instead of zooming.
    drag(Qt::LeftButton, at(0.6, 0.5), at(0.4, 0.5));
    EXPECT_FALSE(chart()->hasViewport());
    EXPECT_EQ(chart()->visibleRange(), QRectF(QPointF(0, 0), QPointF(1000, 100)));

    // Zooms in again so that the double click has something to undo.
    drag(Qt::LeftButton, at(0.25, 0.25), at(0.75, 0.5));
    send(QEvent::MouseButtonDblClick, at(0.5, 0.5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(chart()->hasViewport());
}

TEST_F(ChartGestureTest, AClickWithoutDraggingChangesNothing) {
    // Still sends the press, both moves and the release, all at one spot, so an empty rectangle
    // must not become a zoom.
    drag(Qt::LeftButton, at(0.5, 0.5), at(0.5, 0.5));
    EXPECT_FALSE(chart()->hasViewport());
}

TEST_F(ChartGestureTest, DraggingWithTheRightButtonPans) {
    // The points follow the pointer: a tenth to the left moves the x range up by 100, and a tenth
    // down moves the y range up by 10. The size of the view stays the same and it may run past the
    // last point.
    drag(Qt::RightButton, at(0.5, 0.5), at(0.4, 0.6));
    ASSERT_TRUE(chart()->hasViewport());
    const QRectF shown = chart()->visibleRange();
    EXPECT_NEAR(shown.left(), 100, 2);
    EXPECT_NEAR(shown.right(), 1100, 2);
    EXPECT_NEAR(shown.top(), 10, 1);
    EXPECT_NEAR(shown.bottom(), 110, 1);
}

} // namespace
