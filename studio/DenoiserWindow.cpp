/*
 * Builds the denoiser's main window and keeps its widgets in step with a DenoiserModel. User
 * actions go to the model, and its change signals come back to the draw and update methods, which
 * read the model afresh instead of keeping copies. Opening, saving and exporting go through the
 * replaceable dialogs member, and exceptions from reading or writing a file end in fail(). The
 * window itself remembers just savedPath, the target of a plain Save, while the recent files live
 * in QSettings. Construction order matters: actions come before the menus that hold them, and
 * panels before the docks.
 */
#include "studio/DenoiserWindow.h"

#include "chart/Curve.h"
#include "studio/DenoiserChartView.h"
#include "studio/SettingsPanel.h"
#include "studio/SoundPlayer.h"
#include "studio/VersionPanel.h"
#include "ui/ButtonGlyph.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTimer>

#include <exception>

using namespace wshrink;

namespace {

// The recent list is cut to this length each time a file is remembered.
constexpr int recentCount = 8;
// Runs shorter than this never show the progress bar, so quick previews don't make it flicker.
constexpr int slowRunMilliseconds = 150;
const char* recentKey = "recentFiles";

QSettings store() {
    // QSettings can't be copied, so returning it by value relies on C++17 constructing it directly
    // in the caller. Reader and writer both come through here and so share one location.
    return QSettings("wshrink", "denoiser");
}

QString figure(double value) {
    // An SNR is infinite when the signal equals the reference exactly. Other values get four
    // significant digits in the user's locale, so 12.34567 becomes 12.35 in an English one.
    return std::isinf(value) ? QString("∞") : QLocale().toString(value, 'g', 4);
}

QString comparison(const QString& what, const std::optional<SignalComparison>& c) {
    // Without a comparison the text is empty, and updateFigures leaves the part out.
    if (!c)
        return {};
    return QString("%1: SNR %2 dB, RMSE %3").arg(what, figure(c->snrDecibels), figure(c->rmse));
}

void draw(Curve* curve, const std::vector<double>* values) {
    // Clearing comes first, so null or an empty vector leaves an empty curve and not the previous
    // data.
    curve->Clear();
    if (values && !values->empty())
        curve->AddArray(values->data(), static_cast<int>(values->size()));
}

QString native(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

DenoiserWindow::DenoiserWindow(QWidget* parent) : QMainWindow(parent) {
    // The order below is binding: createMenus adds actions made by createActions and also creates
    // the player, createDocks puts the chart and both panels into the tab order, and updateActions
    // touches the playback actions.
    setObjectName("denoiserWindow");
    setAcceptDrops(true);
    chart = new DenoiserChartView(this);
    setCentralWidget(chart);
    settings = new SettingsPanel(this);
    versions = new VersionPanel(denoiser, this);
    figures = new QLabel(this);
    figures->setObjectName("figures");
    figures->setToolTip("The signal's length and the last run's time; with a reference, SNR and "
                        "RMSE of the noisy and the denoised signal against it");
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    // A range of 0 to 0 makes Qt show a moving busy bar, as the length of a run isn't known
    // beforehand.
    progress->setRange(0, 0);
    progress->setMaximumWidth(120);
    progress->setToolTip("The denoiser is running");
    progress->hide();
    // A temporary status message covers a normal widget such as the figures, while the permanent
    // progress bar stays visible beside it.
    statusBar()->addWidget(figures, 1);
    statusBar()->addPermanentWidget(progress);
    slowRun = new QTimer(this);
    // One shot per run: busyChanged starts the timer and stops it again. A run of 100 ms ends
    // before the timeout and shows nothing; one of 400 ms shows the bar for about its last 250 ms.
    slowRun->setSingleShot(true);
    slowRun->setInterval(slowRunMilliseconds);
    connect(slowRun, &QTimer::timeout, progress, &QWidget::show);
    createActions();
    createMenus();
    createDocks();
    connectModel();
    setWindowIcon(ButtonGlyph::applicationIcon());
    resize(1100, 640);
    // No model signal has arrived yet, so the empty state is drawn by hand: curve names, the hint
    // in the status bar, the title and the disabled actions.
    drawSignal();
    drawReference();
    drawResult();
    updateTitle();
    updateActions();
}

DenoiserWindow::~DenoiserWindow() = default;

void DenoiserWindow::createActions() {
    // Creates an action owned by the window and also adds it to the window, so its shortcut
    // doesn't depend on a menu holding it. The object name allows looking it up with findChild.
    const auto action = [this](const char* name, const QString& text, const QKeySequence& keys,
                               const QString& tip) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        addAction(a);
        return a;
    };
    openAction = action("openAction", "&Open…", QKeySequence::Open,
                        "Open a sample file, table or sound file");
    openReferenceAction = action("openReferenceAction", "Open &reference…", QKeySequence(),
                                 "Open a clean signal to measure the noisy and denoised ones by");
    saveAction = action("saveAction", "&Save", QKeySequence::Save,
                        "Save the denoised signal in the input's format");
    saveAsAction = action("saveAsAction", "Save &as…", QKeySequence::SaveAs,
                          "Save the denoised signal under a new name");
    exportPlotAction = action("exportPlotAction", "Export &plot…", QKeySequence(),
                              "Save the chart as a PNG picture or an SVG drawing");
    exportCommandAction = action("exportCommandAction", "Export &command…", QKeySequence(),
                                 "The wshrink-cli command that writes the same result");
    undoAction = action("undoAction", "&Undo", QKeySequence::Undo, "Undo a change of settings");
    redoAction =
        action("redoAction", "&Redo", QKeySequence("Ctrl+Shift+Z"), "Redo a change of settings");
    // Replaces the single shortcut set by the helper, so both key combinations redo.
    redoAction->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    livePreviewAction = action("livePreviewAction", "&Live preview", QKeySequence("Ctrl+P"),
                               "Run the denoiser on every change of the settings");
    livePreviewAction->setCheckable(true);
    // Checked before the toggled signal is connected below, so the model isn't told. Its own
    // initial preview state must therefore agree with this one.
    livePreviewAction->setChecked(true);
    runPreviewAction = action("runPreviewAction", "&Run now", QKeySequence("F5"),
                              "Run the denoiser with the current settings");
    keepAction = action("keepAction", "&Keep version", QKeySequence("Ctrl+K"),
                        "Keep the shown result as a version to compare with");
    compareAction = action("compareAction", "&A/B", QKeySequence("Ctrl+B"),
                           "Switch between the preview and the selected version");

    // The dialog returns an empty optional on cancel, and then nothing happens. openFile reports
    // its own failures, so its result isn't needed here.
    connect(openAction, &QAction::triggered, this, [this] {
        if (const auto name = dialogs.openFile(this, "Open a signal"))
            openFile(*name);
    });
    connect(openReferenceAction, &QAction::triggered, this, [this] {
        if (const auto name = dialogs.openFile(this, "Open a clean reference"))
            openReference(*name);
    });
    connect(saveAction, &QAction::triggered, this, &DenoiserWindow::save);
    connect(saveAsAction, &QAction::triggered, this, &DenoiserWindow::saveAs);
    connect(exportPlotAction, &QAction::triggered, this, &DenoiserWindow::exportPlot);
    connect(exportCommandAction, &QAction::triggered, this, &DenoiserWindow::exportCommand);
    connect(undoAction, &QAction::triggered, &denoiser, &DenoiserModel::undo);
    connect(redoAction, &QAction::triggered, &denoiser, &DenoiserModel::redo);
    connect(livePreviewAction, &QAction::toggled, &denoiser, &DenoiserModel::setPreviewEnabled);
    connect(runPreviewAction, &QAction::triggered, &denoiser, &DenoiserModel::runPreview);
    connect(keepAction, &QAction::triggered, &denoiser, &DenoiserModel::keepVersion);
    connect(compareAction, &QAction::triggered, &denoiser, &DenoiserModel::toggleComparison);
}

void DenoiserWindow::createMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(openAction);
    // Filled by fillRecent at the end of this method and again after each file opened.
    recentMenu = file->addMenu("Open r&ecent");
    recentMenu->setObjectName("recentMenu");
    file->addAction(openReferenceAction);
    file->addSeparator();
    file->addAction(saveAction);
    file->addAction(saveAsAction);
    file->addAction(exportPlotAction);
    file->addAction(exportCommandAction);
    file->addSeparator();
    QAction* quit = file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);
    quit->setToolTip("Close the window");
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction(undoAction);
    edit->addAction(redoAction);
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(livePreviewAction);
    view->addAction(runPreviewAction);
    view->addSeparator();
    // The position in this array is the curve's index in the chart, so the order must follow the
    // chart's curve numbering.
    const char* shown[] = {"Show &noisy", "Show re&moved", "Show &denoised", "Show r&eference"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = view->addAction(shown[i]);
        a->setCheckable(true);
        a->setChecked(true);
        // The handler keeps this pointer, so the chart must keep the same Curve objects for as
        // long as the menu lives.
        Curve* curve = chart->curves()->curve(i);
        connect(a, &QAction::toggled, this, [this, curve](bool on) {
            curve->setVisible(on);
            chart->curves()->refresh();
        });
    }
    view->addSeparator();
    // The two factors are reciprocals, 0.8 × 1.25 = 1, so zooming in once and out once cancel.
    view->addAction("Zoom &in", QKeySequence::ZoomIn, this, [this] { chart->zoomBy(0.8); });
    view->addAction("Zoom &out", QKeySequence::ZoomOut, this, [this] { chart->zoomBy(1.25); });
    view->addAction("Show &all", QKeySequence("Ctrl+0"), this,
                    [this] { chart->curves()->resetViewport(); });
    QMenu* versionMenu = menuBar()->addMenu("Ver&sions");
    versionMenu->addAction(keepAction);
    versionMenu->addAction(compareAction);
    QMenu* playMenu = menuBar()->addMenu("&Play");
    // Must run before a file can be opened, because openFile stops the player that is created
    // there.
    createPlayback(playMenu);
    // QMenu hides the tooltips of its actions unless told otherwise.
    for (QMenu* menu : {file, edit, view, versionMenu, playMenu})
        menu->setToolTipsVisible(true);
    fillRecent();
}

// Listening is how sound is judged: the noisy, denoised and removed signals of a sound file play
// on the default output, at the file's rate.
void DenoiserWindow::createPlayback(QMenu* menu) {
    player = new SoundPlayer(this);
    // Takes a function and not a pointer to samples, because the result changes with each run: the
    // samples are looked up when the action is triggered. Null means there is nothing to play, and
    // play() then returns quietly.
    const auto playing = [this, menu](const char* name, const QString& text, const char* keys,
                                      std::function<const std::vector<double>*()> samples) {
        QAction* a =
            menu->addAction(text, QKeySequence(keys), this, [this, samples] { play(samples()); });
        a->setObjectName(name);
        a->setToolTip(text + " (sound files, on the default audio output)");
        return a;
    };
    playNoisyAction =
        playing("playNoisyAction", "Play &noisy", "Ctrl+1", [this] { return &denoiser.noisy(); });
    playDenoisedAction = playing("playDenoisedAction", "Play &denoised", "Ctrl+2", [this] {
        return denoiser.shown() ? &denoiser.shown()->result.samples : nullptr;
    });
    playRemovedAction = playing("playRemovedAction", "Play &removed", "Ctrl+3", [this] {
        return denoiser.shown() ? &denoiser.shown()->removed : nullptr;
    });
    stopAction = menu->addAction("&Stop", QKeySequence("Ctrl+Space"), player, &SoundPlayer::stop);
    stopAction->setObjectName("stopAction");
    stopAction->setToolTip("Stop playing");
    // Nothing plays at first; from here on playingChanged alone switches the action.
    stopAction->setEnabled(false);
    connect(player, &SoundPlayer::playingChanged, stopAction, &QAction::setEnabled);
}

void DenoiserWindow::play(const std::vector<double>* samples) {
    // signalInput() is read only once a signal is known to exist. Inputs without a sample rate,
    // such as tables, give nullopt and aren't played.
    const auto rate = denoiser.hasSignal() ? denoiser.signalInput()->sampleRate() : std::nullopt;
    if (!samples || !rate)
        return;
    if (!player->play(*samples, *rate))
        fail("Cannot play", "This machine has no audio output.");
}

void DenoiserWindow::createDocks() {
    // Wraps a panel in a dock that can be moved and floated. The closable feature is left out,
    // because no menu entry would bring a closed dock back.
    const auto dock = [this](const char* name, const QString& title, QWidget* content,
                             Qt::DockWidgetArea area) {
        auto* d = new QDockWidget(title, this);
        d->setObjectName(name);
        d->setWidget(content);
        d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        addDockWidget(area, d);
    };
    dock("settingsDock", "Settings", settings, Qt::LeftDockWidgetArea);
    dock("versionsDock", "Versions", versions, Qt::RightDockWidgetArea);
    // Tab order runs through the settings, the chart and then the versions, from left to right as
    // on screen. It is set after the docks are filled, since setTabOrder needs both widgets in the
    // same window.
    QWidget* order[] = {settings->wavelet,     settings->levels,
                        settings->boundary,    settings->shifts,
                        settings->rule,        settings->thresholding,
                        settings->noise,       settings->threshold,
                        settings->treatLevels, chart,
                        versions->list,        versions->keep,
                        versions->remove,      versions->compare,
                        versions->restore};
    // Links neighbours pairwise: the 15 widgets make 14 pairs, and the i + 1 bound keeps order[i +
    // 1] inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void DenoiserWindow::connectModel() {
    // The panel's edits go to the model, and the panel is then set from the model's settings. A
    // change that didn't start in the panel thus reaches it the same way.
    connect(settings, &SettingsPanel::edited, &denoiser, &DenoiserModel::setSettings);
    connect(&denoiser, &DenoiserModel::settingsChanged, this, [this] {
        settings->setSettings(denoiser.settings());
        updateActions();
        updateTitle();
    });
    connect(&denoiser, &DenoiserModel::signalChanged, this, &DenoiserWindow::drawSignal);
    // The result is drawn before actions and title are refreshed. All three depend on what the
    // model shows now.
    connect(&denoiser, &DenoiserModel::previewChanged, this, [this] {
        drawResult();
        updateActions();
        updateTitle();
    });
    connect(&denoiser, &DenoiserModel::referenceChanged, this, &DenoiserWindow::drawReference);
    connect(&denoiser, &DenoiserModel::versionsChanged, this, &DenoiserWindow::updateActions);
    connect(&denoiser, &DenoiserModel::previewFailed, this, [this](const QString& message) {
        // Shown for 8 seconds in the status bar, since a message box would interrupt someone still
        // editing the settings.
        statusBar()->showMessage("The denoiser refused the settings: " + message, 8000);
    });
    connect(&denoiser, &DenoiserModel::busyChanged, this, [this](bool busy) {
        if (busy) {
            slowRun->start();
            return;
        }
        // Both steps are needed: stopping the timer keeps a short run from showing the bar
        // afterwards, and hiding removes it after a long one.
        slowRun->stop();
        progress->hide();
    });
}

// Only the curves whose data changed are drawn again: at millions of samples each costs a copy
// and a pass over it.
void DenoiserWindow::drawSignal() {
    draw(chart->curves()->curve(DenoiserChartView::noisyCurve),
         denoiser.hasSignal() ? &denoiser.noisy() : nullptr);
    // The legend shows the input's file name, or a plain "noisy" while nothing is open.
    chart->curves()
        ->curve(DenoiserChartView::noisyCurve)
        ->setName(denoiser.hasSignal() ? native(denoiser.signalInput()->fileName())
                                       : QString("noisy"));
}

void DenoiserWindow::drawReference() {
    const auto& clean = denoiser.reference();
    Curve* curve = chart->curves()->curve(DenoiserChartView::referenceCurve);
    // The reference is optional; a null pointer empties the curve when there is none.
    draw(curve, clean ? &*clean : nullptr);
    curve->setName(denoiser.referenceLabel());
    // Hidden without a reference, so that an empty curve isn't offered as if it had data.
    curve->setVisible(clean.has_value());
    updateFigures();
}

// The legend names files and versions; the settings are in the tooltips and the line under the
// thresholds.
void DenoiserWindow::drawResult() {
    // May be null, when there is no result yet. Both curves are then emptied, and the settings
    // panel is handed the null as well.
    const Preview* shown = denoiser.shown();
    draw(chart->curves()->curve(DenoiserChartView::denoisedCurve),
         shown ? &shown->result.samples : nullptr);
    draw(chart->curves()->curve(DenoiserChartView::removedCurve),
         shown ? &shown->removed : nullptr);
    // Holds the index of the kept version being compared, or nothing while the preview is shown.
    // The denoised curve then carries that version's name, so the legend tells which of the two is
    // on screen.
    const auto compared = denoiser.compared();
    chart->curves()
        ->curve(DenoiserChartView::denoisedCurve)
        ->setName(compared ? native(denoiser.versions().at(*compared).name) : QString("denoised"));
    chart->curves()->curve(DenoiserChartView::removedCurve)->setName("removed");
    settings->showRun(shown);
    updateFigures();
}

void DenoiserWindow::updateFigures() {
    if (!denoiser.hasSignal()) {
        figures->setText("Open a signal: File > Open, or drop a file here");
        return;
    }
    // Parts are collected and joined, so a missing run or reference leaves no stray separator. In
    // an English locale a line may read "48,000 samples · run 12.3 ms", followed by the two
    // comparisons if a reference is loaded.
    QStringList parts{QLocale().toString(static_cast<qlonglong>(denoiser.noisy().size())) +
                      " samples"};
    if (const Preview* p = denoiser.shown())
        parts << QString("run %1 ms").arg(QLocale().toString(p->milliseconds, 'f', 1));
    for (const QString& c : {comparison("noisy", denoiser.noisyAgainstReference()),
                             comparison("denoised", denoiser.denoisedAgainstReference())})
        if (!c.isEmpty())
            parts << c;
    figures->setText(parts.join(" · "));
}

void DenoiserWindow::updateTitle() {
    const QString name = denoiser.hasSignal() ? denoiser.signalLabel() : QString("no signal");
    // Qt replaces "[*]" with the modified mark while windowModified is true, so the placeholder
    // must stay in the title for the next line to have a visible effect.
    setWindowTitle(name + "[*] — wshrink denoiser");
    setWindowModified(denoiser.hasUnsavedResult());
}

// Recomputes each state from the model and keeps none of its own, so it can be called after any
// change and in any order.
void DenoiserWindow::updateActions() {
    const bool signal = denoiser.hasSignal();
    undoAction->setEnabled(denoiser.canUndo());
    redoAction->setEnabled(denoiser.canRedo());
    // Saving, exporting, keeping and running need a loaded signal, but not a finished result:
    // saveTo runs the denoiser itself when the preview is out of date.
    for (QAction* a : {saveAction, saveAsAction, exportPlotAction, exportCommandAction, keepAction,
                       runPreviewAction})
        a->setEnabled(signal);
    compareAction->setEnabled(denoiser.versions().size() > 0);
    // The && keeps signalInput() from being dereferenced while no signal is open.
    const bool sound = signal && denoiser.signalInput()->sampleRate().has_value();
    for (QAction* a : {playNoisyAction, playDenoisedAction, playRemovedAction})
        a->setEnabled(sound);
}

// Opens path and hands its signal on to take; false when the file failed (the box says why) or the
// choice of a signal was cancelled.
bool DenoiserWindow::openSignal(
    const QString& path, const std::function<void(std::unique_ptr<SignalInput>, int)>& take) {
    // take runs inside this block too, so an exception while the signal is handed to the model or
    // its samples are read is reported just like a failure to open.
    try {
        std::unique_ptr<SignalInput> input = SignalInput::open(path.toStdString());
        QStringList names;
        for (const std::string& n : input->signalNames())
            names << native(n);
        int index = 0;
        // The user is asked only if there is a choice, with the input's preferred signal
        // suggested. With a single signal, index 0 is taken.
        if (names.size() > 1) {
            const auto picked = dialogs.pickSignal(this, names, input->preferredSignal());
            if (!picked)
                return false;
            index = *picked;
        }
        // Ownership passes to take, so input must not be used after this line.
        take(std::move(input), index);
    } catch (const std::exception& e) {
        fail("Cannot open " + QFileInfo(path).fileName(), e.what());
        return false;
    }
    return true;
}

bool DenoiserWindow::openFile(const QString& path) {
    // The model takes over the input and emits its own signals; what follows is state that belongs
    // to the window.
    const bool opened = openSignal(path, [this](std::unique_ptr<SignalInput> input, int index) {
        denoiser.open(std::move(input), index);
    });
    if (!opened)
        return false;
    // Reached only after success, so a failed or cancelled open leaves playback, the save target
    // and the view as they were.
    player->stop();
    // The old target belonged to the previous signal. Clearing it makes the next Save ask for a
    // name instead of writing over that file.
    savedPath.clear();
    chart->curves()->resetViewport();
    remember(path);
    updateTitle();
    updateActions();
    return true;
}

bool DenoiserWindow::openReference(const QString& path) {
    return openSignal(path, [this, &path](std::unique_ptr<SignalInput> input, int index) {
        // Only the chosen signal's samples and the file's name go to the model; the input object
        // itself is dropped when the lambda returns.
        denoiser.setReference(input->samples(index), QFileInfo(path).fileName());
    });
}

QString DenoiserWindow::saveFilter() const {
    // Needs an open signal, as signalInput() is dereferenced at once. saveAs checks that before it
    // calls this.
    const QString suffix = QFileInfo(native(denoiser.signalInput()->path())).suffix();
    QStringList filters;
    if (!suffix.isEmpty())
        filters << QString("Like the input (*.%1)").arg(suffix);
    filters << "Tables (*.csv *.tsv)"
            << "Sample files (*.txt)";
    // Sound formats are offered only for an input that is itself sound.
    if (denoiser.signalInput()->isSound())
        filters << "Sound files (*.wav *.flac *.ogg *.oga)";
    // Qt expects the filters of a file dialog in one string, separated by two semicolons.
    return (filters << "All files (*)").join(";;");
}

bool DenoiserWindow::save() {
    // Asks for a name the first time and then reuses it until another file is opened.
    return savedPath.isEmpty() ? saveAs() : saveTo(savedPath);
}

// Saves the result of the settings as they stand: a run still busy for them, or not yet started
// with the live preview off, is waited for.
bool DenoiserWindow::saveTo(const QString& path) {
    // A compared version is saved without a new run. Otherwise the window blocks here until the
    // result matches the current settings, so an outdated result isn't written.
    if (!denoiser.compared() && !denoiser.previewIsCurrent()) {
        denoiser.runPreview();
        denoiser.waitForPreview();
    }
    // A save can succeed with a remark. The text is appended to the status message, while a real
    // failure arrives as an exception.
    std::string warning;
    try {
        warning = denoiser.save(path.toStdString());
    } catch (const std::exception& e) {
        fail("Cannot save " + QFileInfo(path).fileName(), e.what());
        return false;
    }
    statusBar()->showMessage("Saved " + path + (warning.empty() ? "" : ": " + native(warning)),
                             8000);
    // Refreshes the modified mark, which follows the model's unsaved state.
    updateTitle();
    return true;
}

// The name offered is the input's with "-denoised" before its suffix; the format follows the
// name chosen.
bool DenoiserWindow::saveAs() {
    if (!denoiser.hasSignal())
        return false;
    const QFileInfo input(native(denoiser.signalInput()->path()));
    // For "take.1.wav" the complete base name is "take.1" and the suffix "wav", which gives
    // "take.1-denoised.wav" in the input's folder. A file "data" without a suffix becomes
    // "data-denoised", with no trailing dot.
    const QString offered =
        input.dir().filePath(input.completeBaseName() + "-denoised" +
                             (input.suffix().isEmpty() ? QString() : "." + input.suffix()));
    const auto name = dialogs.saveFile(this, "Save the denoised signal", offered, saveFilter());
    if (!name || !saveTo(*name))
        return false;
    // Set only after a successful write, so a cancelled or failed attempt keeps the earlier
    // target.
    savedPath = *name;
    return true;
}

void DenoiserWindow::exportPlot() {
    const auto name = dialogs.saveFile(this, "Export the plot", "plot.png",
                                       "PNG pictures (*.png);;SVG drawings (*.svg)");
    if (!name)
        return;
    bool written = false;
    // The name's ending alone decides: ".svg" in any case is drawn as vectors, anything else goes
    // to the pixmap branch.
    if (name->endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(*name);
        // Size and view box both come from the chart, so one widget pixel is one unit of the
        // drawing and nothing is scaled.
        svg.setSize(chart->size());
        svg.setViewBox(chart->rect());
        QPainter painter;
        // begin() fails if the file can't be opened for writing. The painter must then not be
        // used, and the error below is shown.
        written = painter.begin(&svg);
        if (written) {
            chart->render(&painter);
            written = painter.end();
        }
    } else {
        // QPixmap::save picks the format from the suffix and returns false for one it doesn't
        // know, which also ends in the error below.
        written = chart->grab().save(*name);
    }
    if (!written)
        fail("Cannot export the plot", "The file " + *name + " could not be written.");
}

void DenoiserWindow::exportCommand() {
    // Until something has been saved there is no real target, so a neutral file name stands in the
    // command.
    const QString target = savedPath.isEmpty() ? QString("denoised-output") : savedPath;
    const QString command = denoiser.commandLine(target);
    QApplication::clipboard()->setText(command);
    QMessageBox box(QMessageBox::Information, "The equivalent command",
                    "This wshrink-cli command writes the shown result (copied to the "
                    "clipboard):\n\n" +
                        command,
                    QMessageBox::Ok, this);
    // Lets the user select part of the command, besides the whole of it on the clipboard.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void DenoiserWindow::remember(const QString& path) {
    QSettings s = store();
    QStringList recent = s.value(recentKey).toStringList();
    // Stored as an absolute path, so an entry still works from another working directory and the
    // same file isn't listed twice under relative and absolute names.
    const QString full = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the top without a duplicate. With eight
    // entries stored, a new file makes nine, and the loop below drops the oldest.
    recent.removeAll(full);
    recent.prepend(full);
    while (recent.size() > recentCount)
        recent.removeLast();
    s.setValue(recentKey, recent);
    // Reads the list back through a second QSettings object. Objects for the same location in one
    // process see each other's changes at once, so the new entry is already there.
    fillRecent();
}

void DenoiserWindow::fillRecent() {
    // The menu is rebuilt from the stored list each time; without clearing, the entries would pile
    // up.
    recentMenu->clear();
    const QStringList recent = store().value(recentKey).toStringList();
    // The path is captured by value, because the list is gone by the time an entry is clicked.
    for (const QString& path : recent)
        recentMenu->addAction(path, this, [this, path] { openFile(path); });
    recentMenu->setEnabled(!recent.isEmpty());
}

void DenoiserWindow::fail(const QString& title, const QString& message) {
    // Single way out for errors, so replacing dialogs redirects them all.
    dialogs.showError(this, title, message);
}

void DenoiserWindow::closeEvent(QCloseEvent* event) {
    if (denoiser.hasUnsavedResult()) {
        switch (dialogs.askUnsaved(this)) {
        case DenoiserDialogs::Unsaved::save:
            // Save may open a dialog and be cancelled, or the write may fail. The window then
            // stays open, so the result isn't lost.
            if (!save()) {
                event->ignore();
                return;
            }
            break;
        case DenoiserDialogs::Unsaved::discard:
            break;
        case DenoiserDialogs::Unsaved::cancel:
            event->ignore();
            return;
        }
    }
    event->accept();
}

void DenoiserWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and it must be a local file. Qt delivers a drop only if the drag
    // was accepted here, so this test has to agree with openDropped.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void DenoiserWindow::dropEvent(QDropEvent* event) {
    if (openDropped(*event->mimeData()))
        event->acceptProposedAction();
}

bool DenoiserWindow::openDropped(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // The && chain stops at the first failed test, so first() isn't called on an empty list.
    // Further files of the same drop are ignored.
    return !urls.isEmpty() && urls.first().isLocalFile() && openFile(urls.first().toLocalFile());
}
