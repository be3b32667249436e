/*
 * Draws up to three curves into a file without showing a window. The chart is placed in a scene,
 * sized, filled and laid out, then the scene is painted one to one onto an SVG generator or an
 * image. Both writers share the painting step and report failure through their return value.
 */
#include "ui/renderPlot.h"

#include "ui/CurveChart.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <memory>

namespace {

// Qt's chart items need an application object; a program without one gets an offscreen one for
// the duration of the call.
std::unique_ptr<QApplication> applicationIfMissing() {
    if (QCoreApplication::instance())
        return nullptr;
    // Qt keeps references to argc and argv as long as the application lives, so they must outlast
    // this function.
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
    // A new QImage holds uninitialised pixels, so the background is filled before painting.
    image.fill(Qt::white);
    paint(scene, image, size);
    const bool named = !QFileInfo(file).suffix().isEmpty();
    // A null format makes Qt choose by suffix: plot.jpg becomes JPEG, while plot has no suffix and
    // is written as PNG.
    return image.save(file, named ? nullptr : "PNG");
}

} // namespace

bool renderPlot(const std::vector<double>* source, const std::vector<double>* result,
                const std::vector<double>* compare, const QString& file, QSize size) {
    // Declared first so that it is destroyed last, after the scene and its chart.
    const std::unique_ptr<QApplication> app = applicationIfMissing();
    QGraphicsScene scene;
    auto* chart = new CurveChart; // the scene owns it
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    fill(chart->curve(0), source);
    fill(chart->curve(1), result);
    fill(chart->curve(2), compare);
    // No event loop runs here to carry out the pending layout, so it is forced before the refresh.
    chart->layout()->activate();
    chart->refresh();
    const bool svg = QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0;
    return svg ? writeSvg(scene, file, size) : writeImage(scene, file, size);
}
