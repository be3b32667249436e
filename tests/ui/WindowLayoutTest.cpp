/*
 * Pins the main window, as it stands before any data is loaded, to literal expected values: object
 * names and classes, pixel geometry, texts, tab order, menus, curves and button pictures. The
 * tests read Form1 and its public members directly, and those that measure a laid-out window or
 * send it keys call show() first. Keyboard tests then wait for the window to become active and for
 * a menu to appear before the next key. One test builds windows of its own, because it needs a
 * different default locale for each.
 */
#include "tests/ui/WindowFixture.h"
#include "ui/ButtonGlyph.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLegend>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QValueAxis>

using namespace wshrink;

namespace {

class WindowLayoutTest : public WindowFixture {};

// The widget that Tab moves to from w.
QWidget* nextTabStop(QWidget* w) {
    // The focus chain is a ring that also holds widgets Tab skips, such as labels, so the walk
    // continues until a widget accepts Tab. If there is no other stop it comes back round to w and
    // returns w itself. Visibility is not looked at, so a hidden widget that accepts Tab counts as
    // a stop.
    QWidget* next = w->nextInFocusChain();
    while (next != w && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// name is matched against objectName() and className against the meta-object. A class without
// Q_OBJECT reports its nearest base that has it, so dropping the macro from Curve, for example,
// would fail the comparison.
struct Component {
    const char* name;
    const char* className;
};

// Every component of the design, in the order of the declaration, with the Qt class standing in
// for its platform class.
const std::vector<Component> components = {
    {"MainMenu1", "QMenuBar"},
    {"File1", "QMenu"},
    {"Open1", "QAction"},
    {"Opendataforcompare1", "QAction"},
    {"N1", "QAction"},
    {"Exit1", "QAction"},
    {"StatusBar1", "QStatusBar"},
    {"Chart1", "ChartView"},
    {"Series1", "Curve"},
    {"Series2", "Curve"},
    {"Series3", "Curve"},
    {"Panel1", "QWidget"},
    {"Label1", "QLabel"},
    {"Edit1", "QLineEdit"},
    {"SpeedButton1", "QToolButton"},
    {"SpeedButton2", "QToolButton"},
    {"OpenDialog1", "FileDialog"},
    {"Label2", "QLabel"},
    {"Edit2", "QLineEdit"},
    {"Label3", "QLabel"},
    {"Edit3", "QLineEdit"},
    {"Label4", "QLabel"},
    {"Edit4", "QLineEdit"},
    {"Shrinkage1", "QAction"},
    {"N2", "QAction"},
    {"SpeedButton3", "QToolButton"},
    {"Clear1", "QMenu"},
    {"First1", "QAction"},
    {"Second1", "QAction"},
    {"Third1", "QAction"},
    {"N3", "QAction"},
    {"N4", "QAction"},
    {"Save1", "QAction"},
    {"SpeedButton4", "QToolButton"},
    {"SaveDialog1", "FileDialog"},
    {"SpeedButton5", "QToolButton"},
};

TEST_F(WindowLayoutTest, EveryComponentIsFoundByItsNameOnce) {
    // Guards the table itself: a row lost from it would otherwise just go unchecked.
    EXPECT_EQ(components.size(), 36u);
    EXPECT_EQ(Form1->objectName(), "Form1");
    EXPECT_STREQ(Form1->metaObject()->className(), "TForm1");
    for (const Component& c : components) {
        // The search is recursive but leaves out Form1 itself, which is why the form is checked
        // separately above. A size of 1 rules out both a missing and a doubled name, and the
        // assertion must stop the test before front() is called on an empty list.
        const QList<QObject*> found = Form1->findChildren<QObject*>(c.name);
        ASSERT_EQ(found.size(), 1) << c.name;
        EXPECT_STREQ(found.front()->metaObject()->className(), c.className) << c.name;
    }
}

TEST_F(WindowLayoutTest, TheWindowStandsWhereItWasDesignedWithItsCaption) {
    Form1->show();
    EXPECT_EQ(Form1->windowTitle(), "Wavelet shrinkage application.");
    // frameGeometry() includes the title bar and borders, so this is the corner of the whole
    // window, not of its client area.
    EXPECT_EQ(Form1->frameGeometry().topLeft(), QPoint(192, 108));
    EXPECT_EQ(Form1->Panel1->geometry().height(), 33);
    EXPECT_EQ(Form1->Chart1->size(), QSize(763, 272));
    EXPECT_EQ(Form1->StatusBar1->height(), 19);
    // pixelSize() is -1 for a font set in points, so this also requires a size given in pixels.
    EXPECT_EQ(Form1->font().pixelSize(), 10);
}

TEST_F(WindowLayoutTest, EnlargingTheWindowGrowsTheChartAndWidensThePanelOnly) {
    Form1->show();
    const QRect edit4 = Form1->Edit4->geometry();
    Form1->resize(Form1->width() + 200, Form1->height() + 100);
    // Lets the events that the resize posts run before anything is measured.
    QApplication::processEvents();
    // The chart takes the whole increase: 763 + 200 = 963 and 272 + 100 = 372. The panel gains the
    // width only, and its fields keep their places.
    EXPECT_EQ(Form1->Chart1->size(), QSize(963, 372));
    EXPECT_EQ(Form1->Panel1->height(), 33);
    EXPECT_EQ(Form1->Panel1->width(), 963);
    EXPECT_EQ(Form1->Edit4->geometry(), edit4);
    // QRect::bottom() is top + height - 1, so a bar that touches the lower edge ends at height() -
    // 1.
    EXPECT_EQ(Form1->StatusBar1->geometry().bottom(), Form1->height() - 1);
}

TEST_F(WindowLayoutTest, TheLabelsAndEditFieldsHaveTheirTextsPlacesAndTabOrder) {
    struct Field {
        QLabel* label;
        const char* caption;
        QRect labelAt;
        QLineEdit* edit;
        const char* text;
        QRect editAt;
    };
    // Rectangles are x, y, width, height within Panel1, so a change of parent would change their
    // meaning; the loop checks the parent too. Label1, for instance, covers x 8 to 59 and its
    // field starts at 64. The last text is compared literally, decimal comma included.
    const std::vector<Field> fields = {
        {Form1->Label1, "Number of samples", {8, 2, 52, 26}, Form1->Edit1, "512", {64, 6, 65, 21}},
        {Form1->Label2, "Order of wavelet", {192, 0, 41, 33}, Form1->Edit2, "8", {240, 6, 41, 21}},
        {Form1->Label3,
         "Number of layers for shrinkage",
         {288, 0, 89, 33},
         Form1->Edit3,
         "1",
         {384, 6, 41, 21}},
        {Form1->Label4,
         "Shrinkage parameter",
         {432, 0, 57, 33},
         Form1->Edit4,
         "4,0",
         {488, 6, 57, 21}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.caption);
        EXPECT_EQ(f.label->text(), f.caption);
        EXPECT_TRUE(f.label->wordWrap());
        EXPECT_EQ(f.label->geometry(), f.labelAt);
        EXPECT_EQ(f.label->parentWidget(), Form1->Panel1);
        EXPECT_EQ(f.edit->text(), f.text);
        EXPECT_EQ(f.edit->geometry(), f.editAt);
        EXPECT_FALSE(f.edit->isReadOnly());
        // QLineEdit stops at 32767 characters by default, so the limit must have been raised
        // explicitly.
        EXPECT_EQ(f.edit->maxLength(), std::numeric_limits<int>::max());
    }
    // The four fields must form a closed ring. The step from Edit4 back to Edit1 fails if another
    // widget between them accepts Tab, even a hidden one.
    EXPECT_EQ(nextTabStop(Form1->Edit1), Form1->Edit2);
    EXPECT_EQ(nextTabStop(Form1->Edit2), Form1->Edit3);
    EXPECT_EQ(nextTabStop(Form1->Edit3), Form1->Edit4);
    EXPECT_EQ(nextTabStop(Form1->Edit4), Form1->Edit1) << "no invisible stop after Edit4";
}

// The axes write numbers in the user's notation, and sample indices up to 2^31 in full digits.
TEST_F(WindowLayoutTest, AxisNumbersFollowTheRegionalNotation) {
    const CurveChart* chart = Form1->Chart1->curves();
    EXPECT_TRUE(chart->localizeNumbers());
    EXPECT_EQ(chart->locale().decimalPoint(), ",");
    // value(0) gives null when there is no horizontal axis, so the assertion below catches a
    // missing axis as well as one of another type.
    const auto* indices = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(indices, nullptr);
    // Formats 2^31 - 1 with the axis's own format. A plain %g would give 2.14748e+09; the argument
    // is a double, so the format needs a floating-point conversion.
    EXPECT_EQ(QString::asprintf(indices->labelFormat().toLatin1().constData(), 2147483647.0),
              "2147483647");
}

// Dark pixels of the text beside the plot area, past the tick marks: the numbers of both axes are
// drawn, in the user's notation or not.
TEST_F(WindowLayoutTest, BothAxesDrawTheirNumbers) {
    for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::C)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Set before the window is built, so that everything in its constructor that asks for the
        // default locale gets this one.
        QLocale::setDefault(locale);
        TForm1 window;
        // Answers in place of the user with a file of three numbers, the count that Edit1 is set
        // to below. The file has decimal points in both passes, whatever the locale.
        window.OpenDialog1->setChooser([&](QWidget*, FileDialog::Kind, const QString&) {
            return std::optional<QString>(QString::fromStdString(file("in.txt", "-0.5 2.5 1")));
        });
        window.Edit1->setText("3");
        window.Open1Click(nullptr);
        window.show();
        QApplication::processEvents();
        const QImage image = window.Chart1->grab().toImage();
        // Used directly as pixel coordinates of the grabbed image, which relies on the chart
        // starting at the view's top left corner and on a device pixel ratio of 1.
        const QRect plot = window.Chart1->curves()->plotArea().toRect();
        // Counts pixels darker than mid-grey. QRect's right and bottom are inclusive, hence <=,
        // and contains() comes first so that pixel() is not asked for a point outside the image.
        const auto darkIn = [&](QRect area) {
            int dark = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    dark += image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
            return dark;
        };
        // Keeps the measured strips 8 pixels away from the plot area, so that the axis line and
        // its ticks are not counted as text.
        constexpr int pastTicks = 8;
        EXPECT_GT(
            darkIn(QRect(QPoint(0, plot.top()), QPoint(plot.left() - pastTicks, plot.bottom()))),
            20)
            << "no numbers on the value axis";
        EXPECT_GT(darkIn(QRect(QPoint(plot.left(), plot.bottom() + pastTicks),
                               QPoint(plot.right(), image.height() - 1))),
                  20)
            << "no numbers on the index axis";
    }
}

TEST_F(WindowLayoutTest, TheSpeedButtonsArePicturesWithoutCaptionHintOrFocus) {
    // Each button with its left edge; top and size are common to all five. The first fits between
    // Edit1, which ends at x 128, and the second button: it covers 132 to 156.
    const std::vector<std::pair<QToolButton*, int>> buttons = {{Form1->SpeedButton1, 132},
                                                               {Form1->SpeedButton2, 160},
                                                               {Form1->SpeedButton3, 550},
                                                               {Form1->SpeedButton4, 578},
                                                               {Form1->SpeedButton5, 608}};
    for (const auto& [button, left] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->geometry(), QRect(left, 2, 25, 25));
        EXPECT_EQ(button->parentWidget(), Form1->Panel1);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_TRUE(button->toolTip().isEmpty());
        // Also what keeps the buttons out of the ring that nextTabStop() walks.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(button->autoRaise());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->icon().pixmap(16, 16, QIcon::Normal).isNull());
        EXPECT_FALSE(button->icon().pixmap(16, 16, QIcon::Disabled).isNull());
    }
}

TEST_F(WindowLayoutTest, EachPictureIsTwoStatesInSixteenColoursOverOlive) {
    using S = ButtonGlyph::Subject;
    for (S subject : {S::BlankSheet, S::TextSheet, S::Chart, S::SaveToDisk, S::OpenDoor}) {
        const QImage bitmap = ButtonGlyph::bitmap(subject);
        EXPECT_EQ(bitmap.size(), QSize(32, 16));
        EXPECT_LE(bitmap.colorCount(), 16);
        // The bottom left pixel shows the background colour. The same pixel must come out fully
        // transparent in the icon below, which shows that olive was masked out.
        EXPECT_EQ(bitmap.pixel(0, 15), qRgb(128, 128, 0));
        // The two 16 by 16 states lie side by side and must differ.
        EXPECT_NE(bitmap.copy(0, 0, 16, 16), bitmap.copy(16, 0, 16, 16));
        const QImage normal = ButtonGlyph::icon(bitmap).pixmap(16, 16).toImage();
        EXPECT_EQ(qAlpha(normal.pixel(0, 15)), 0);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(normal.pixel(x, y)) == 255;
        // Of 256 pixels more than 20 must be opaque, so masking has not emptied the picture.
        EXPECT_GT(opaque, 20);
    }
}

TEST_F(WindowLayoutTest, TheMenuHoldsTheItemsWithTheirAccessKeysAndSeparators) {
    // Rows are in menu order. The nameless one is the submenu's entry: the name Clear1 belongs to
    // the QMenu, not to the action that opens it.
    const std::vector<std::pair<const char*, const char*>> file = {
        {"Open1", "&Open data for shrinkage ..."},
        {"Opendataforcompare1", "Open data for compare ..."},
        {"N1", ""},
        {"Shrinkage1", "Shrinkage"},
        {"N2", ""},
        {"", "Clear plot"},
        {"N3", ""},
        {"Save1", "Save ..."},
        {"N4", ""},
        {"Exit1", "E&xit"},
    };
    ASSERT_EQ(Form1->MainMenu1->actions().size(), 1);
    EXPECT_EQ(Form1->MainMenu1->actions().front()->menu(), Form1->File1);
    EXPECT_EQ(Form1->File1->title(), "&File");
    const QList<QAction*> items = Form1->File1->actions();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        QAction* item = items[static_cast<qsizetype>(i)];
        // Only separators have names beginning with N here; for the empty name this reads the
        // terminating zero. A new item whose name starts with N would need another test.
        const bool separator = file[i].first[0] == 'N';
        EXPECT_EQ(item->objectName(), file[i].first);
        EXPECT_EQ(item->isSeparator(), separator) << file[i].first;
        EXPECT_EQ(item->text(), file[i].second);
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_FALSE(item->isCheckable());
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->statusTip().isEmpty()) << "a status bar hint would be shown";
    }
    // Index 5 is the nameless row of the table, so adding a row above it shifts this number.
    EXPECT_EQ(items[5]->menu(), Form1->Clear1);
    const QList<QAction*> clear = Form1->Clear1->actions();
    ASSERT_EQ(clear.size(), 3);
    EXPECT_EQ(clear[0]->text(), "&First");
    EXPECT_EQ(clear[1]->text(), "&Second");
    EXPECT_EQ(clear[2]->text(), "&Third");
    EXPECT_EQ(clear[0], Form1->First1);
    // The hints are kept as dynamic properties rather than status tips, which the status bar would
    // display.
    EXPECT_EQ(Form1->Open1->property("Hint").toString(), "Open file with data");
    EXPECT_EQ(Form1->File1->menuAction()->property("Hint").toString(), "File operations");
}

TEST_F(WindowLayoutTest, TheChartHasThreeEmptyCurvesInOrderAndColourWithoutLegendOrTitle) {
    CurveChart* chart = Form1->Chart1->curves();
    EXPECT_FALSE(chart->legend()->isVisible());
    EXPECT_TRUE(chart->title().isEmpty());
    EXPECT_EQ(chart->plotAreaBackgroundBrush().color(), QColor(Qt::white));
    EXPECT_TRUE(chart->isPlotAreaBackgroundVisible());
    const QList<QAbstractSeries*> series = chart->series();
    // The loop below indexes the list, so a wrong count has to end the test here.
    ASSERT_EQ(series.size(), 3);
    const Curve* curves[] = {Form1->Series1, Form1->Series2, Form1->Series3};
    const QColor colours[] = {QColor(0, 0, 160), QColor(255, 0, 0), QColor(0, 128, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(series[i], curves[i]);
        EXPECT_EQ(curves[i]->color(), colours[i]);
        EXPECT_EQ(curves[i]->pen().color(), colours[i]);
        EXPECT_EQ(curves[i]->count(), 0);
        EXPECT_FALSE(curves[i]->pointsVisible());
        EXPECT_FALSE(curves[i]->pointLabelsVisible());
    }
    EXPECT_EQ(sourceSeries, nullptr);
    EXPECT_EQ(compareSeries, nullptr);
    EXPECT_EQ(resultSeries, nullptr);
}

TEST_F(WindowLayoutTest, TheStatusBarIsEmptyWithASizeGrip) {
    Form1->show();
    EXPECT_TRUE(Form1->StatusBar1->isSizeGripEnabled());
    // The flag above is only a setting; this looks for the grip widget itself.
    EXPECT_EQ(Form1->StatusBar1->findChildren<QSizeGrip*>().size(), 1);
    EXPECT_TRUE(Form1->StatusBar1->currentMessage().isEmpty());
    // QMainWindow::statusBar() creates a bar when none is set, so only comparing pointers shows
    // that StatusBar1 is the installed one.
    EXPECT_EQ(Form1->statusBar(), Form1->StatusBar1);
}

TEST_F(WindowLayoutTest, AltFOpensTheFileMenuWhoseAccessKeysChooseItems) {
    Form1->show();
    Form1->activateWindow();
    // Alt combinations are matched as shortcuts of the active window, so without activation the
    // key would do nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->File1->isVisible(); }));
    // Inside an open menu the letter alone chooses the item, without Alt.
    QTest::keyClick(Form1->File1, Qt::Key_X);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->isVisible(); })) << "E&xit closes the window";
}

TEST_F(WindowLayoutTest, TheAccessKeysOfOpenAndOfTheClearingItemsChooseThem) {
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QSignalSpy open(Form1->Open1, &QAction::triggered);
    // Queued before the key is sent, because choosing the item asks for a file at once. The empty
    // answer means that no file was chosen.
    openAnswers.push_back(std::nullopt);
    QTest::keyClick(Form1, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->File1->isVisible(); }));
    QTest::keyClick(Form1->File1, Qt::Key_O);
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(openOffers.size(), 1u);

    for (auto [key, item] :
         {std::pair{Qt::Key_F, Form1->First1}, std::pair{Qt::Key_S, Form1->Second1},
          std::pair{Qt::Key_T, Form1->Third1}}) {
        // A new spy for each item, so the count of 1 belongs to this key alone.
        QSignalSpy chosen(item, &QAction::triggered);
        // popup() returns immediately, unlike exec(), which would block until the menu closed and
        // never reach the key click.
        Form1->Clear1->popup(Form1->mapToGlobal(QPoint(50, 50)));
        ASSERT_TRUE(QTest::qWaitFor([] { return Form1->Clear1->isVisible(); }));
        QTest::keyClick(Form1->Clear1, key);
        EXPECT_EQ(chosen.count(), 1) << item->objectName().toStdString();
    }
}

TEST_F(WindowLayoutTest, TheApplicationIconIsTheChartPictureAtThirtyTwoPixels) {
    const QIcon icon = ButtonGlyph::applicationIcon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
}

} // namespace
