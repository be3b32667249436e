#pragma once

#include "ui/ChartView.h"

// The denoiser window's chart of the noisy, denoised and removed signals and the reference, with
// a legend. Besides the mouse of the main window's chart, the wheel zooms about the pointer, and
// keys zoom (+, -), pan (arrows) and show all points (0 or Home).
class DenoiserChartView : public ChartView {
    Q_OBJECT
public:
    // In drawing order: the denoised signal over what was removed from it.
    enum CurveIndex { noisyCurve, removedCurve, denoisedCurve, referenceCurve };

    explicit DenoiserChartView(QWidget* parent = nullptr);

    // Zooms about a point in value coordinates: a factor below 1 shows less.
    void zoomAbout(QPointF centre, double factor);
    void zoomBy(double factor);
    // Moves the shown range by fractions of its width and height.
    void panBy(double across, double up);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
