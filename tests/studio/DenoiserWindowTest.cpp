/*
 * Drives a real DenoiserWindow through its actions, controls and drops, and checks what the chart,
 * the panels, the model and the saved files then hold. The fixture replaces the window's dialogs
 * with callbacks that take their answers from queues or fields and note what they were offered, so
 * no test waits for a user. A test scripts its answers first, triggers the action, calls settle()
 * so that the background preview is finished and shown, and only then compares. The default
 * QLocale is shared by the whole process, so the tests that switch it to German set it back.
 */
#include "studio/DenoiserWindow.h"
#include "chart/Curve.h"
#include "studio/DenoiserChartView.h"
#include "studio/SettingsPanel.h"
#include "studio/VersionPanel.h"
#include "tests/studio/StudioFixture.h"

#include "studio/LevelBars.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <deque>

using namespace wshrink;

namespace {

// A window whose dialogs answer from scripts and record what they were asked.
class DenoiserWindowTest : public StudioFixture {
protected:
    // Installs the callbacks before the test body runs. They capture this and read the fields at
    // the time of the call, so a test may change pick, unsavedAnswer or the queues at any point
    // before the dialog opens.
    void SetUp() override {
        // From here on Qt's writable locations resolve to its test directories instead of the
        // user's own.
        QStandardPaths::setTestModeEnabled(true);
        window.dialogs.openFile = [this](QWidget*, const QString&) { return next(opens); };
        window.dialogs.saveFile = [this](QWidget*, const QString&, const QString& offered,
                                         const QString&) {
            offeredNames.push_back(offered);
            return next(saves);
        };
        // Keeps the names and the preselected index for the test to check, and answers with pick
        // whatever was offered; an empty pick stands for a cancelled dialog.
        window.dialogs.pickSignal = [this](QWidget*, const QStringList& names, int preferred) {
            offeredSignals = names;
            offeredFirst = preferred;
            return pick;
        };
        window.dialogs.askUnsaved = [this](QWidget*) {
            ++unsavedQuestions;
            return unsavedAnswer;
        };
        window.dialogs.showError = [this](QWidget*, const QString&, const QString& message) {
            errors.push_back(message);
        };
    }

    // Takes the oldest answer off the queue, so answers are used in the order they were scripted.
    // An empty queue marks the test as failed but does not stop it: ADD_FAILURE goes on, and the
    // empty optional gives the window something to return with. A second question where one was
    // scripted is therefore caught here.
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty()) {
            ADD_FAILURE() << "a dialog no script expected";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Copies the y values of one chart curve, so that the result can be kept and compared after
    // the chart has changed. The index is one of DenoiserChartView's curve constants, and the
    // curve must exist.
    std::vector<double> curve(int index) const {
        const Curve* c = window.chart->curves()->curve(index);
        std::vector<double> out;
        for (int i = 0; i < c->count(); ++i)
            out.push_back(c->y(i));
        return out;
    }

    // Waits for the running preview first and processes events second: what the finished run posts
    // to the main thread has to be in the queue before the queue is worked off. Without this call
    // a test may still see the previous curves.
    void settle() {
        window.model().waitForPreview();
        QCoreApplication::processEvents();
    }

    DenoiserWindow window;
    std::deque<std::optional<QString>> opens, saves;
    std::vector<QString> offeredNames;
    QStringList offeredSignals;
    // Starts at -1, which is no valid index, so a dialog that never opened differs from one that
    // preferred index 0.
    int offeredFirst = -1;
    // Index 2 is column b of the fixture's tables, whose columns are t, a and b.
    std::optional<int> pick = 2;
    int unsavedQuestions = 0;
    // With cancel as the default, a window with unsaved results refuses to close unless a test
    // says otherwise.
    DenoiserDialogs::Unsaved unsavedAnswer = DenoiserDialogs::Unsaved::cancel;
    std::vector<QString> errors;
};

// Goes through the action rather than openFile(), so that the file dialog is part of the path. The
// chart is compared with the model value for value, without tolerance, because both should hold
// the same numbers.
TEST_F(DenoiserWindowTest, OpeningATableAsksForAColumnAndDrawsTheResultAtOnce) {
    const std::string csv = table("in.csv", ',', 200);
    opens.push_back(QString::fromStdString(csv));
    window.openAction->trigger();
    settle();
    EXPECT_EQ(offeredSignals, (QStringList{"t", "a", "b"}));
    EXPECT_EQ(offeredFirst, 1) << "the time column is not offered first";
    // windowTitle() returns the text as it was set, so Qt's [*] placeholder for the modified mark
    // appears literally, here after the chosen column.
    EXPECT_EQ(window.windowTitle(), "in.csv [b][*] — wshrink denoiser");
    EXPECT_EQ(curve(DenoiserChartView::noisyCurve), window.model().noisy());
    // A tolerance is needed here because the value has passed through the text of the CSV file.
    EXPECT_NEAR(window.model().noisy()[7], noisy(200, 1.0)[7], 1e-8) << "column b";
    EXPECT_EQ(curve(DenoiserChartView::denoisedCurve), window.model().preview()->result.samples);
    EXPECT_EQ(curve(DenoiserChartView::removedCurve), window.model().preview()->removed);
    EXPECT_TRUE(window.settings->chosen->text().startsWith("Ran: sym6, "));
    EXPECT_EQ(window.settings->bars->thresholds(), window.model().preview()->result.threshold);
}

// Neither a file that cannot be read nor a cancelled choice of column changes what was loaded.
TEST_F(DenoiserWindowTest, AFailedOrCancelledOpenKeepsWhatWasLoaded) {
    ASSERT_TRUE(window.openFile(QString::fromStdString(samplesFile("in.txt", 100))));
    settle();
    // A copy taken before the failed attempts, to be compared with the chart after them.
    const std::vector<double> shown = curve(DenoiserChartView::denoisedCurve);
    EXPECT_FALSE(window.openFile(QString::fromStdString(dir.file("missing.txt"))));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("No such file or directory")) << errors[0].toStdString();
    // From here the column dialog answers as if it was cancelled.
    pick.reset();
    EXPECT_FALSE(window.openFile(QString::fromStdString(table("in.csv", ',', 50))));
    settle();
    // The table has 50 rows and the loaded file 100 samples, so the size alone tells which of the
    // two the model holds.
    EXPECT_EQ(window.model().noisy().size(), 100u);
    EXPECT_EQ(curve(DenoiserChartView::denoisedCurve), shown);
    EXPECT_TRUE(window.windowTitle().startsWith("in.txt"));
}

// A change of a control is a step of the history that runs the denoiser; Undo puts the control
// back.
TEST_F(DenoiserWindowTest, AControlChangeRunsAndUndoPutsItBack) {
    window.openFile(QString::fromStdString(samplesFile("in.txt", 300)));
    settle();
    // Setting the text of the box takes the same path as a user's choice: it changes the model's
    // settings, adds a step to undo and starts a run.
    window.settings->rule->setCurrentText("sure");
    settle();
    EXPECT_EQ(window.model().settings().rule, DenoiseRule::sure);
    EXPECT_TRUE(window.model().previewIsCurrent());
    EXPECT_TRUE(window.undoAction->isEnabled());
    EXPECT_TRUE(window.isWindowModified());
    window.undoAction->trigger();
    settle();
    EXPECT_EQ(window.settings->rule->currentText(), "auto");
    // Comparing with a default DenoiseSettings shows that the undo left no other choice behind.
    EXPECT_EQ(window.model().settings(), DenoiseSettings{});

    // A deviation typed in the user's notation; an invalid one is given nowhere.
    QLocale::setDefault(QLocale(QLocale::German));
    // The comma is the German decimal separator. Typing a number also switches the noise model to
    // given, so two settings change with one entry.
    window.settings->noise->setEditText("0,25");
    EXPECT_EQ(window.model().settings().noise, DenoiseNoise::given);
    EXPECT_EQ(window.model().settings().sigma, 0.25);
    // A deviation below zero is refused and the last valid one stays, so sigma is still 0.25 and
    // not reset.
    window.settings->noise->setEditText("-1");
    EXPECT_EQ(window.model().settings().sigma, 0.25);
    // Zero shifts are refused as well; as none had been chosen before, the setting remains empty,
    // which means auto.
    window.settings->shifts->setEditText("0");
    EXPECT_EQ(window.model().settings().shifts, std::nullopt);
    window.settings->shifts->setEditText("auto");
    window.settings->noise->setEditText("auto");

    // A typed threshold takes the rule's place, which the panel then offers no more.
    window.settings->threshold->setEditText("0,5");
    EXPECT_EQ(window.model().settings().threshold, 0.5);
    EXPECT_FALSE(window.settings->rule->isEnabled());
    window.settings->treatLevels->setEditText("2-4");
    EXPECT_EQ(window.model().settings().treatLevels, std::pair(2, 4));
    // A range that runs backwards is refused, and the earlier 2-4 stays in force.
    window.settings->treatLevels->setEditText("4-2");
    EXPECT_EQ(window.model().settings().treatLevels, std::pair(2, 4));
    window.settings->treatLevels->setEditText("all");
    window.settings->threshold->setEditText("auto");
    EXPECT_TRUE(window.settings->rule->isEnabled());
    EXPECT_EQ(window.model().settings().treatLevels, std::nullopt);
    // Later tests in the same process would otherwise read and write numbers with a comma.
    QLocale::setDefault(QLocale::c());
}

// A level's threshold typed into its bar (or dragged) runs, is drawn, exported and undone.
TEST_F(DenoiserWindowTest, ALevelsThresholdIsTypedOrDraggedAndUndone) {
    window.openFile(QString::fromStdString(samplesFile("in.txt", 300)));
    settle();
    LevelBars* bars = window.settings->bars;
    // Levels count from 1 here, while the vectors of thresholds count from 0: level 2 is found at
    // index 1 throughout this test.
    bars->editLevel(2);
    EXPECT_TRUE(bars->editor->isHidden()) << "the automatic rule has no threshold per level";
    window.settings->rule->setCurrentText("sure");
    settle();
    // The threshold that the rule itself finds for level 2, kept to show after the undo that the
    // rule decides again.
    const double rules = window.model().preview()->result.threshold[1];

    QLocale::setDefault(QLocale(QLocale::German));
    bars->editLevel(2);
    // An invalid entry changes no setting, and the editor takes the next text without another call
    // of editLevel().
    bars->editor->setText("-1");
    QTest::keyClick(bars->editor, Qt::Key_Return);
    EXPECT_TRUE(window.model().settings().levelThresholds.empty());
    bars->editor->setText("0,4");
    QTest::keyClick(bars->editor, Qt::Key_Return);
    settle();
    QLocale::setDefault(QLocale::c());
    // The list is positional: level 1 has no value of its own and stays with the rule, level 2 has
    // 0.4, and nothing follows the last level given.
    const std::vector<std::optional<double>> given = {std::nullopt, 0.4};
    EXPECT_EQ(window.model().settings().levelThresholds, given);
    EXPECT_EQ(window.model().preview()->result.threshold[1], 0.4);
    EXPECT_EQ(bars->thresholds()[1], 0.4);
    // The empty field before the comma holds the place of level 1, and the number is written with
    // a point.
    EXPECT_TRUE(window.model().commandLine("out.txt").contains("--level-thresholds ,0.4"));

    // A drag to the top of the bars takes the largest value shown, threshold or deviation.
    bars->resize(200, 100);
    // The top is worked out as a plain number before the drag, because the drag leads to a new run
    // with a new result.
    const DenoiseResult& shown = window.model().preview()->result;
    const double top = std::max(*std::max_element(shown.threshold.begin(), shown.threshold.end()),
                                *std::max_element(shown.sigma.begin(), shown.sigma.end()));
    QTest::mousePress(bars, Qt::LeftButton, {}, QPoint(5, 50));
    // Built by hand so that the event says the left button is held: a move changes no button,
    // hence NoButton, but the pressed buttons must include the left one for this to be a drag. The
    // y of 2 lies near the upper edge of the 100 pixels, and x stays at 5, in the bar of level 1.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 2), bars->mapToGlobal(QPointF(5, 2)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(bars, &move);
    QTest::mouseRelease(bars, Qt::LeftButton, {}, QPoint(5, 2));
    settle();
    // With an empty list at() throws, which fails the test, instead of reading past the end.
    ASSERT_TRUE(window.model().settings().levelThresholds.at(0));
    EXPECT_DOUBLE_EQ(*window.model().settings().levelThresholds[0], top);

    // Two steps are enough: one takes back the drag and one the typed 0.4, so press, move and
    // release together count as a single change. The rule chosen before them stays.
    window.undoAction->trigger();
    window.undoAction->trigger();
    settle();
    EXPECT_TRUE(window.model().settings().levelThresholds.empty());
    EXPECT_EQ(window.model().preview()->result.threshold[1], rules);
    bars->editLevel(2);
    // A level without a threshold of its own opens with an empty editor, not with the rule's
    // number.
    EXPECT_EQ(bars->editor->text(), "");
}

// Changing the rule leaves a result that is not saved. The close is first refused through the
// default answer cancel, then granted without a question once the result is saved.
TEST_F(DenoiserWindowTest, SaveAsksForANameOnceAndClosingAsksAboutUnsavedResults) {
    window.openFile(QString::fromStdString(samplesFile("in.txt", 300)));
    settle();
    window.settings->rule->setCurrentText("bayes");
    settle();

    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_EQ(unsavedQuestions, 1);
    EXPECT_TRUE(window.isVisible());

    const std::string out = dir.file("out.txt");
    // Just one answer is scripted, so a second save that asked for a name would fail in next().
    saves.push_back(QString::fromStdString(out));
    window.saveAction->trigger();
    // The name offered lies beside the input and has -denoised put before the suffix: in.txt gives
    // in-denoised.txt.
    EXPECT_EQ(offeredNames,
              std::vector<QString>{QString::fromStdString(dir.file("in-denoised.txt"))});
    EXPECT_FALSE(TempDir::read(out).empty());
    EXPECT_FALSE(window.isWindowModified());
    window.saveAction->trigger(); // the same name again, without asking
    EXPECT_EQ(offeredNames.size(), 1u);

    EXPECT_TRUE(window.close());
    EXPECT_EQ(unsavedQuestions, 1) << "nothing unsaved is left to ask about";
}

TEST_F(DenoiserWindowTest, EveryControlHasATooltipAndTheCommandsTheirKeys) {
    std::vector<QWidget*> controls{
        window.chart,          window.settings->bars, window.settings->chosen,
        window.versions->list, window.figures,        window.progress};
    // Searching the panel for its boxes, rather than naming them, also covers a box that is added
    // later.
    for (QComboBox* box : window.settings->findChildren<QComboBox*>())
        controls.push_back(box);
    controls.push_back(window.settings->levels);
    for (QPushButton* b : window.versions->findChildren<QPushButton*>())
        controls.push_back(b);
    for (QWidget* w : controls)
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    const std::vector<std::pair<QAction*, QString>> keys = {
        {window.openAction, "Ctrl+O"},        {window.saveAction, "Ctrl+S"},
        {window.undoAction, "Ctrl+Z"},        {window.redoAction, "Ctrl+Shift+Z"},
        {window.livePreviewAction, "Ctrl+P"}, {window.runPreviewAction, "F5"},
        {window.keepAction, "Ctrl+K"},        {window.compareAction, "Ctrl+B"},
    };
    // toString() gives Qt's portable form by default, so the expected texts do not depend on the
    // platform or the language.
    for (const auto& [action, key] : keys) {
        EXPECT_EQ(action->shortcut().toString(), key) << action->objectName().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
}

// The signal-to-noise figures need a reference to measure against. It has 512 samples like the
// input, one per line, and is opened after the input it belongs to.
TEST_F(DenoiserWindowTest, TheReferenceIsDrawnAndMeasured) {
    window.openFile(QString::fromStdString(samplesFile("in.txt", 512)));
    std::string clean;
    for (int i = 0; i < 512; ++i)
        clean += std::to_string(0.5 * std::sin(i * 0.05)) + "\n";
    ASSERT_TRUE(window.openReference(QString::fromStdString(dir.write("clean.txt", clean))));
    settle();
    EXPECT_EQ(curve(DenoiserChartView::referenceCurve).size(), 512u);
    EXPECT_TRUE(window.figures->text().contains("noisy: SNR"))
        << window.figures->text().toStdString();
    EXPECT_TRUE(window.figures->text().contains("denoised: SNR"));
}

// Opens a text file and then a sound file in the same window, so the actions must follow the file
// and not keep the state they started with.
TEST_F(DenoiserWindowTest, PlayingIsOfferedForSoundFilesOnly) {
    window.openFile(QString::fromStdString(samplesFile("in.txt", 100)));
    for (QAction* a : {window.playNoisyAction, window.playDenoisedAction, window.playRemovedAction})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    window.openFile(QString::fromStdString(sound("in.wav", 1, 256)));
    for (QAction* a : {window.playNoisyAction, window.playDenoisedAction, window.playRemovedAction})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(window.stopAction->isEnabled()) << "nothing plays yet";
}

TEST_F(DenoiserWindowTest, ADroppedFileOpensAndLeadsTheRecentFiles) {
    const QString path = QString::fromStdString(samplesFile("dropped.txt", 100));
    QMimeData data;
    // A drop from a file manager carries URLs, not paths, so the path is wrapped as a local file
    // URL.
    data.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_TRUE(window.openDropped(data));
    settle();
    EXPECT_TRUE(window.windowTitle().startsWith("dropped.txt"));
    // Stops the test here if the menu is empty, since first() below needs an entry.
    ASSERT_FALSE(window.recentMenu->actions().isEmpty());
    EXPECT_EQ(window.recentMenu->actions().first()->text(), path);

    // A recent file opens from the menu, and goes to its head again.
    window.openFile(QString::fromStdString(samplesFile("other.txt", 50)));
    // After other.txt was opened it is entry 0 and dropped.txt entry 1. Opening entry 1 has to
    // move it back to the head.
    window.recentMenu->actions().at(1)->trigger();
    EXPECT_TRUE(window.windowTitle().startsWith("dropped.txt"));
    EXPECT_EQ(window.recentMenu->actions().first()->text(), path);
}

TEST_F(DenoiserWindowTest, ThePlotExportsAsAPngPictureOrAnSvgDrawing) {
    window.resize(900, 500);
    window.show();
    window.openFile(QString::fromStdString(samplesFile("in.txt", 300)));
    settle();
    const std::string png = dir.file("plot.png"), svg = dir.file("plot.svg");
    // The two answers are used in this order by the two triggers below; the action is the same,
    // and only the suffix of the name tells PNG from SVG.
    saves = {QString::fromStdString(png), QString::fromStdString(svg)};
    window.exportPlotAction->trigger();
    window.exportPlotAction->trigger();
    // Checks the signature at the start of a PNG file, so a drawing saved under the wrong format
    // would not pass.
    EXPECT_TRUE(TempDir::read(png).starts_with("\x89PNG"));
    const std::string drawing = TempDir::read(svg);
    EXPECT_NE(drawing.find("<svg"), std::string::npos);
    // This can be found only while the legend is written to the SVG as text and not as outlines.
    EXPECT_NE(drawing.find("in.txt"), std::string::npos) << "the legend names the file";
    EXPECT_TRUE(errors.empty());
}

// Tab walks the settings from the top, then the chart, then the versions.
TEST_F(DenoiserWindowTest, TabWalksTheSettingsTheChartAndTheVersions) {
    const std::vector<QWidget*> order = {
        window.settings->wavelet,     window.settings->levels,
        window.settings->boundary,    window.settings->shifts,
        window.settings->rule,        window.settings->thresholding,
        window.settings->noise,       window.settings->threshold,
        window.settings->treatLevels, window.chart,
        window.versions->list};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        // Follows Qt's focus chain from each widget to the next one that Tab would stop at.
        // Widgets without Tab focus are passed over, as are the widget's own children, such as the
        // line edit inside an editable box. The chain is a ring, so coming back to the start ends
        // the search and the comparison then fails.
        QWidget* next = order[i]->nextInFocusChain();
        while (next != order[i] &&
               (!(next->focusPolicy() & Qt::TabFocus) || order[i]->isAncestorOf(next)))
            next = next->nextInFocusChain();
        // An editable box takes the focus through its line edit.
        if (next->parentWidget() == order[i + 1])
            next = order[i + 1];
        // The index printed on a failure is that of the widget the walk started from.
        EXPECT_EQ(next, order[i + 1]) << i;
    }
}

} // namespace
