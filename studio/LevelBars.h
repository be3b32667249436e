#pragma once

#include <QWidget>

#include <vector>

// A bar per detail level, finest at the left: its height the level's threshold, a tick at the
// level's noise deviation; the numbers in the tooltip, in the user's notation.
class LevelBars : public QWidget {
    Q_OBJECT
public:
    explicit LevelBars(QWidget* parent = nullptr);

    // Shows the thresholds and deviations of levels 1 .. J; empty vectors show nothing.
    void setLevels(const std::vector<double>& thresholds, const std::vector<double>& sigmas);
    const std::vector<double>& thresholds() const { return levelThresholds; }

    QSize sizeHint() const override { return {220, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> levelThresholds;
    std::vector<double> levelSigmas;
};
