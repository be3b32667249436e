#include "chart/renderPlot.h"

#include "chart/CurveChart.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegendMarker>
#include <QPainter>
#include <QSvgGenerator>

#include <array>
#include <cstdio>
#include <memory>

namespace {

QtMessageHandler forwardedMessages = nullptr;

// Without XDG_RUNTIME_DIR Qt says on stderr which runtime directory it picked or failed to make
// (under TMPDIR). Drawing offscreen into a file uses none, so those lines are no news to a
// command-line user and are dropped; every other message passes on.
void dropRuntimeDirNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: ")) &&
        (text.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
         text.contains(QLatin1String("runtime directory"))))
        return;
    if (forwardedMessages)
        forwardedMessages(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Qt's chart items need an application object; a program without one gets an offscreen one for
// the duration of the call.
std::unique_ptr<QApplication> applicationIfMissing() {
    if (QCoreApplication::instance())
        return nullptr;
    static const bool filtered = [] {
        forwardedMessages = qInstallMessageHandler(dropRuntimeDirNotice);
        return true;
    }();
    (void)filtered;
    static int argc = 3;
    static char name[] = "wshrink";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

void fill(Curve* curve, const std::vector<double>* values) {
    if (values)
        curve->AddArray(values->data(), static_cast<int>(values->size()));
}

// Names the drawn curves in a legend, hides the empty ones' entries, and titles the axes.
void label(CurveChart& chart, const PlotLabels& labels, std::array<bool, 3> drawn) {
    chart.setTitle(labels.title);
    chart.axes(Qt::Horizontal).first()->setTitleText(labels.axisX);
    chart.axes(Qt::Vertical).first()->setTitleText(labels.axisY);
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.legend()->show();
    for (int i = 0; i < CurveChart::curveCount; ++i) {
        Curve* curve = chart.curve(i);
        curve->setName(labels.curveNames[static_cast<std::size_t>(i)]);
        for (QLegendMarker* marker : chart.legend()->markers(curve))
            marker->setVisible(drawn[static_cast<std::size_t>(i)]);
    }
}

void paint(QGraphicsScene& scene, QPaintDevice& device, QSize size) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
}

bool writeSvg(QGraphicsScene& scene, const QString& file, QSize size) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    paint(scene, svg, size);
    return out.error() == QFileDevice::NoError;
}

bool writeImage(QGraphicsScene& scene, const QString& file, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    paint(scene, image, size);
    const bool named = !QFileInfo(file).suffix().isEmpty();
    return image.save(file, named ? nullptr : "PNG");
}

} // namespace

bool renderPlot(const std::vector<double>* source, const std::vector<double>* result,
                const std::vector<double>* compare, const QString& file, QSize size,
                const PlotLabels* labels) {
    const std::unique_ptr<QApplication> app = applicationIfMissing();
    QGraphicsScene scene;
    auto* chart = new CurveChart; // the scene owns it
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    fill(chart->curve(0), source);
    fill(chart->curve(1), result);
    fill(chart->curve(2), compare);
    if (labels)
        label(*chart, *labels, {source != nullptr, result != nullptr, compare != nullptr});
    chart->layout()->activate();
    chart->refresh();
    const bool svg = QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0;
    return svg ? writeSvg(scene, file, size) : writeImage(scene, file, size);
}
