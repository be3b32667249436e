#pragma once

#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;

// A bar per detail level, finest at the left: its height the level's threshold, a tick at the
// level's noise deviation, a bar whose threshold the user gave in another colour; the numbers in
// the tooltip, in the user's notation. Where editable, a double-click on a bar opens a field for
// its threshold (typed in the user's notation; empty gives the level back to the rule) and a bar
// dragged up or down takes the threshold at its top when released.
class LevelBars : public QWidget {
    Q_OBJECT
public:
    explicit LevelBars(QWidget* parent = nullptr);

    // Shows the thresholds and deviations of levels 1 .. J; empty vectors show nothing.
    void setLevels(const std::vector<double>& thresholds, const std::vector<double>& sigmas);
    const std::vector<double>& thresholds() const { return levelThresholds; }
    // The thresholds the user gave, level 1 first; none: the rule's.
    void setGiven(const std::vector<std::optional<double>>& given);
    // Whether the thresholds take edits, and why not in the tooltip when they do not.
    void setEditable(bool editable, const QString& whyNot = {});

    // Opens the field of level (1 the finest), as a double-click on its bar does.
    void editLevel(int level);
    QLineEdit* editor; // the field of the level being edited, hidden otherwise

    QSize sizeHint() const override { return {220, 90}; }

signals:
    // A threshold typed or dragged for a level (1 the finest); none gives it back to the rule.
    void levelThresholdEdited(int level, std::optional<double> threshold);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int levelAt(double x) const; // 1 .. J, or 0 outside the bars
    double usableHeight() const;
    double largestValue() const; // the value of a bar of the whole usable height
    void describe();
    void commitTyped();

    std::vector<double> levelThresholds;
    std::vector<double> levelSigmas;
    std::vector<std::optional<double>> givenThresholds;
    bool editable = false;
    QString notEditable;
    int editedLevel = 0;
    // A drag: its level and the scale it started with, kept while the bar follows the mouse.
    int draggedLevel = 0;
    double dragScale = 1.0;
    bool dragMoved = false;
};
