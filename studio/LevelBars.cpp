#include "studio/LevelBars.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

LevelBars::LevelBars(QWidget* parent) : QWidget(parent) {
    setObjectName("levelBars");
    setMinimumHeight(60);
}

void LevelBars::setLevels(const std::vector<double>& thresholds,
                          const std::vector<double>& sigmas) {
    levelThresholds = thresholds;
    levelSigmas = sigmas;
    QString tip = "Threshold per level (bar) and noise deviation (tick), level 1 the finest";
    const QLocale locale;
    for (std::size_t j = 0; j < thresholds.size(); ++j)
        tip += QString("\nlevel %1: threshold %2, sigma %3")
                   .arg(j + 1)
                   .arg(locale.toString(thresholds[j], 'g', 4))
                   .arg(j < sigmas.size() ? locale.toString(sigmas[j], 'g', 4) : QString("-"));
    setToolTip(tip);
    update();
}

void LevelBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (levelThresholds.empty())
        return;
    double highest = 0.0;
    for (double t : levelThresholds)
        highest = std::max(highest, std::isfinite(t) ? t : 0.0);
    for (double s : levelSigmas)
        highest = std::max(highest, std::isfinite(s) ? s : 0.0);
    if (highest <= 0.0)
        highest = 1.0;
    const int count = static_cast<int>(levelThresholds.size());
    const int labelHeight = fontMetrics().height();
    const double slot = static_cast<double>(width()) / count;
    const double usable = height() - labelHeight - 4;
    for (int j = 0; j < count; ++j) {
        const double t = std::isfinite(levelThresholds[j]) ? levelThresholds[j] : 0.0;
        const double barHeight = usable * t / highest;
        const QRectF bar(j * slot + slot * 0.15, usable - barHeight + 2, slot * 0.7, barHeight);
        painter.fillRect(bar, QColor(70, 110, 200));
        if (static_cast<std::size_t>(j) < levelSigmas.size()) {
            const double y = usable - usable * levelSigmas[j] / highest + 2;
            painter.setPen(QPen(QColor(220, 80, 0), 2));
            painter.drawLine(QPointF(bar.left(), y), QPointF(bar.right(), y));
        }
        painter.setPen(palette().text().color());
        painter.drawText(QRectF(j * slot, height() - labelHeight, slot, labelHeight),
                         Qt::AlignCenter, QString::number(j + 1));
    }
}
