/*
 * Draws one bar per decomposition level for its threshold, with a tick for the noise deviation,
 * and lets the user change a threshold by typing or dragging. The setters replace the data,
 * rebuild the tooltip and repaint where the picture changes. Edits leave through
 * levelThresholdEdited, and an empty value there means the rule's own threshold. Levels count from
 * 1 in the interface and the signal but from 0 in the vectors, and level 0 stands for none.
 * Painting and dragging share usableHeight and one scale, so a bar's top follows the mouse.
 */
#include "studio/LevelBars.h"

#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double shown(double value) {
    // An infinite or NaN value counts as 0, so it gets no bar and doesn't spoil the scale for the
    // other levels.
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

LevelBars::LevelBars(QWidget* parent) : QWidget(parent), editor(new QLineEdit(this)) {
    setObjectName("levelBars");
    setMinimumHeight(60);
    editor->setObjectName("levelThreshold");
    editor->setToolTip("The level's threshold, in place of the rule's; empty: the rule's");
    editor->hide();
    connect(editor, &QLineEdit::returnPressed, this, &LevelBars::commitTyped);
    connect(editor, &QLineEdit::editingFinished, editor, &QWidget::hide);
    describe();
}

void LevelBars::setLevels(const std::vector<double>& thresholds,
                          const std::vector<double>& sigmas) {
    // The two vectors may differ in length: code that reads a sigma checks the index first, and
    // the number of bars follows the thresholds.
    levelThresholds = thresholds;
    levelSigmas = sigmas;
    describe();
    update();
}

void LevelBars::setGiven(const std::vector<std::optional<double>>& given) {
    givenThresholds = given;
    describe();
    update();
}

void LevelBars::setEditable(bool canEdit, const QString& whyNot) {
    editable = canEdit;
    notEditable = whyNot;
    // Closes an editor left open, so nothing can be typed once editing is off.
    if (!editable)
        editor->hide();
    describe();
}

void LevelBars::describe() {
    QString tip = "Threshold per level (bar) and noise deviation (tick), level 1 the finest";
    tip += editable ? "\nDouble-click a bar to type its threshold (empty: the rule's), or drag it"
                    : "\n" + notEditable;
    const QLocale locale;
    // A line may read "level 2: threshold 0.1234 (given), sigma 0.05", with "-" for a missing
    // sigma.
    for (std::size_t j = 0; j < levelThresholds.size(); ++j)
        tip += QString("\nlevel %1: threshold %2%3, sigma %4")
                   .arg(j + 1)
                   .arg(locale.toString(levelThresholds[j], 'g', 4))
                   .arg(j < givenThresholds.size() && givenThresholds[j] ? " (given)" : "")
                   .arg(j < levelSigmas.size() ? locale.toString(levelSigmas[j], 'g', 4)
                                               : QString("-"));
    setToolTip(tip);
}

int LevelBars::levelAt(double x) const {
    // Excluding x == width() keeps the result at or below the number of levels.
    if (levelThresholds.empty() || x < 0 || x >= width())
        return 0;
    // With 5 levels in 300 pixels, x = 130 gives 130 × 5 / 300 = 2.17, cut to 2, so level 3.
    return static_cast<int>(x * static_cast<double>(levelThresholds.size()) / width()) + 1;
}

double LevelBars::usableHeight() const {
    // Leaves room for the level numbers and 2 pixels above and below the bars. A height of 100
    // with a 16 pixel font leaves 80, and the bars stand on y = 82.
    return height() - fontMetrics().height() - 4;
}

double LevelBars::largestValue() const {
    double highest = 0.0;
    for (double t : levelThresholds)
        highest = std::max(highest, shown(t));
    for (double s : levelSigmas)
        highest = std::max(highest, shown(s));
    // The result is a divisor in paintEvent, so it must not be 0 when all values are.
    return highest > 0.0 ? highest : 1.0;
}

void LevelBars::editLevel(int level) {
    if (!editable || level < 1 || level > static_cast<int>(levelThresholds.size()))
        return;
    editedLevel = level;
    const auto j = static_cast<std::size_t>(level - 1);
    const std::optional<double> given =
        j < givenThresholds.size() ? givenThresholds[j] : std::nullopt;
    // 17 significant digits bring the same double back when the text is read again. The
    // placeholder shows the threshold in use for a level without a given one.
    editor->setText(given ? QLocale().toString(*given, 'g', 17) : QString());
    editor->setPlaceholderText(QLocale().toString(levelThresholds[j], 'g', 4));
    editor->setStyleSheet(QString());
    const int slot = width() / static_cast<int>(levelThresholds.size());
    // The editor is at least 70 pixels wide and shifted left to stay inside. At width 300 with 5
    // levels the slot is 60, so level 5 starts at min(240, 230) = 230 and ends at 300.
    editor->setGeometry(std::min((level - 1) * slot, std::max(0, width() - 70)), 0,
                        std::max(slot, 70), editor->sizeHint().height());
    editor->show();
    editor->setFocus();
    editor->selectAll();
}

void LevelBars::commitTyped() {
    const QString text = editor->text().trimmed();
    std::optional<double> threshold;
    if (!text.isEmpty()) {
        bool ok = false;
        // Read with the same locale that wrote the text, so a decimal comma works both ways.
        const double value = QLocale().toDouble(text, &ok);
        if (!ok || !std::isfinite(value) || value < 0) {
            editor->setStyleSheet("QLineEdit { color: red; }");
            return;
        }
        threshold = value;
    }
    editor->hide();
    emit levelThresholdEdited(editedLevel, threshold);
}

void LevelBars::mouseDoubleClickEvent(QMouseEvent* event) {
    editLevel(levelAt(event->position().x()));
}

void LevelBars::mousePressEvent(QMouseEvent* event) {
    draggedLevel =
        editable && event->button() == Qt::LeftButton ? levelAt(event->position().x()) : 0;
    // The scale is frozen for the whole drag. Taken afresh each time, it would grow with the
    // dragged bar and the bar would slip away from the mouse.
    dragScale = largestValue();
    dragMoved = false;
}

void LevelBars::mouseMoveEvent(QMouseEvent* event) {
    if (draggedLevel == 0)
        return;
    // Height above the bars' base line. With usable height 80, scale 4 and y = 42 it is 40, so the
    // threshold becomes 4 × 40 / 80 = 2. Below the base line it is clamped to 0.
    const double top = usableHeight() + 2 - event->position().y();
    // Changes only the widget's own copy for display; the new value is announced on release.
    levelThresholds[static_cast<std::size_t>(draggedLevel - 1)] =
        std::max(0.0, dragScale * top / usableHeight());
    dragMoved = true;
    update();
}

void LevelBars::mouseReleaseEvent(QMouseEvent*) {
    // Resets the drag before emitting, so a slot that calls back finds it finished.
    const int level = std::exchange(draggedLevel, 0);
    // A click without movement, including those of a double-click, changes no threshold.
    if (level > 0 && dragMoved)
        emit levelThresholdEdited(level, levelThresholds[static_cast<std::size_t>(level - 1)]);
}

void LevelBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (levelThresholds.empty())
        return;
    const double highest = draggedLevel > 0 ? dragScale : largestValue();
    const int count = static_cast<int>(levelThresholds.size());
    const int labelHeight = fontMetrics().height();
    const double slot = static_cast<double>(width()) / count;
    const double usable = usableHeight();
    for (int j = 0; j < count; ++j) {
        const auto level = static_cast<std::size_t>(j);
        const double barHeight = usable * shown(levelThresholds[level]) / highest;
        // The bar takes the middle 70 percent of its slot: in a slot of 60 pixels it starts at 9
        // and is 42 wide.
        const QRectF bar(j * slot + slot * 0.15, usable - barHeight + 2, slot * 0.7, barHeight);
        const bool given = level < givenThresholds.size() && givenThresholds[level];
        // Purple marks a threshold given by the user, blue one from the rule.
        painter.fillRect(bar, given ? QColor(150, 60, 170) : QColor(70, 110, 200));
        if (level < levelSigmas.size()) {
            // The tick uses the bars' scale, so a threshold and its level's noise can be compared
            // by eye.
            const double y = usable - usable * levelSigmas[level] / highest + 2;
            painter.setPen(QPen(QColor(220, 80, 0), 2));
            painter.drawLine(QPointF(bar.left(), y), QPointF(bar.right(), y));
        }
        painter.setPen(palette().text().color());
        painter.drawText(QRectF(j * slot, height() - labelHeight, slot, labelHeight),
                         Qt::AlignCenter, QString::number(j + 1));
    }
}
