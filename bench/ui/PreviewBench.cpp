// The denoiser window's preview latency at 10^6 samples: from a change of the rule in the settings
// panel to the new result drawn in the chart (the run on the pool thread, its hand-over to the GUI
// thread, the curves' reduction to pixel columns and a repaint), offscreen at the window's size.
// Each iteration switches between two rules, so every one is a change that runs the denoiser.
#include "studio/DenoiserChartView.h"
#include "studio/DenoiserWindow.h"
#include "studio/SampleInput.h"
#include "studio/SettingsPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>

#include <cmath>
#include <random>

using namespace wshrink;

namespace {

std::vector<double> noisySignal(int n) {
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = std::sin(i * 2e-5) + noise(generator);
    return v;
}

// Arg 0: the other settings of the change: 0 auto (stationary), 1 decimated (--shifts 1).
void BM_PreviewAfterAChange(benchmark::State& state) {
    DenoiserWindow window;
    window.resize(1100, 640);
    window.show();
    window.model().open(std::make_unique<SampleInput>("memory.txt", noisySignal(1'000'000)), 0);
    window.model().waitForPreview();
    if (state.range(0) == 1)
        window.settings->shifts->setEditText("1");
    window.model().waitForPreview();
    QApplication::processEvents();
    const char* rules[] = {"sure", "universal"};
    int next = 0;
    for (auto _ : state) {
        QEventLoop drawn;
        const auto connection = QObject::connect(&window.model(), &DenoiserModel::previewChanged,
                                                 &drawn, &QEventLoop::quit, Qt::QueuedConnection);
        window.settings->rule->setCurrentText(rules[next]);
        next = 1 - next;
        drawn.exec();
        window.chart->viewport()->repaint();
        QObject::disconnect(connection);
    }
    state.counters["ms_run_on_thread"] = window.model().preview()->milliseconds;
}
BENCHMARK(BM_PreviewAfterAChange)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace
