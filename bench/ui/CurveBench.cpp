// Drawing the window's chart with a curve of a million samples, offscreen at the designed chart
// size: a full draw (clear, append, reduce, render) and a redraw after a resize.
#include "chart/CurveChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>
#include <vector>

namespace {

const QSize designed(763, 272);
const QSize enlarged(963, 372);

std::vector<double> noisySignal(int n) {
    std::mt19937 generator(11);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = std::sin(i * 1e-5) + noise(generator);
    return v;
}

// The chart in a scene of its own, laid out at a size and drawn into an image as a view would.
class Stage {
public:
    Stage() : chart(new CurveChart) { scene.addItem(chart); }

    void layOut(QSize size) {
        chart->setGeometry(QRectF(QPointF(0, 0), size));
        chart->layout()->activate();
    }

    void render(QSize size) {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    }

    QGraphicsScene scene;
    CurveChart* chart; // owned by the scene
    QImage image;
};

void BM_DrawCurve(benchmark::State& state) {
    const std::vector<double> signal = noisySignal(static_cast<int>(state.range(0)));
    Stage stage;
    stage.layOut(designed);
    for (auto _ : state) {
        Curve* curve = stage.chart->curve(0);
        curve->Clear();
        curve->AddArray(signal.data(), static_cast<int>(signal.size()));
        stage.render(designed);
        benchmark::DoNotOptimize(stage.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawCurve)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three curves of a million samples each, as after opening, compare and shrinkage.
void BM_DrawThreeCurves(benchmark::State& state) {
    const std::vector<double> signal = noisySignal(1'000'000);
    Stage stage;
    stage.layOut(designed);
    for (auto _ : state) {
        for (int i = 0; i < CurveChart::curveCount; ++i) {
            stage.chart->curve(i)->Clear();
            stage.chart->curve(i)->AddArray(signal.data(), static_cast<int>(signal.size()));
        }
        stage.render(designed);
        benchmark::DoNotOptimize(stage.image.constBits());
    }
}
BENCHMARK(BM_DrawThreeCurves)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration switches between the designed and an enlarged size: new layout, new reduction
// for the new width, new picture; with one curve and with all three.
void BM_RedrawOnResize(benchmark::State& state) {
    const std::vector<double> signal = noisySignal(static_cast<int>(state.range(0)));
    Stage stage;
    stage.layOut(designed);
    for (int i = 0; i < state.range(1); ++i)
        stage.chart->curve(i)->AddArray(signal.data(), static_cast<int>(signal.size()));
    bool large = false;
    for (auto _ : state) {
        large = !large;
        const QSize size = large ? enlarged : designed;
        stage.layOut(size);
        stage.render(size);
        benchmark::DoNotOptimize(stage.image.constBits());
    }
}
BENCHMARK(BM_RedrawOnResize)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// For scale: every point handed to a plain line series, the way the reduction avoids.
void BM_DrawUnreduced(benchmark::State& state) {
    const std::vector<double> signal = noisySignal(static_cast<int>(state.range(0)));
    QList<QPointF> points;
    for (std::size_t i = 0; i < signal.size(); ++i)
        points.append(QPointF(static_cast<double>(i), signal[i]));
    Stage stage;
    stage.layOut(designed);
    auto* plain = new QLineSeries;
    stage.chart->addSeries(plain);
    for (QAbstractAxis* axis : stage.chart->axes())
        plain->attachAxis(axis);
    stage.chart->setViewport(QRectF(QPointF(0, -2), QPointF(signal.size() - 1.0, 2)));
    for (auto _ : state) {
        plain->replace(points);
        stage.render(designed);
        benchmark::DoNotOptimize(stage.image.constBits());
    }
}
BENCHMARK(BM_DrawUnreduced)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
