#pragma once

#include "studio/DenoiserDialogs.h"
#include "studio/DenoiserModel.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class DenoiserChartView;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QTimer;
class SettingsPanel;
class SoundPlayer;
class VersionPanel;

// The denoiser's main window: the settings at the left, the chart of the noisy, denoised and
// removed signals (and a reference) in the middle, the kept versions at the right, the figures
// against the reference and a progress indicator in the status bar. Every failure is shown in a
// message box with its reason and changes nothing loaded.
class DenoiserWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DenoiserWindow(QWidget* parent = nullptr);
    ~DenoiserWindow() override;

    // Opens a file, asking which signal to take when it holds several; false when it failed or
    // the choice was cancelled (the box has said why).
    bool openFile(const QString& path);
    bool openReference(const QString& path);
    // Opens the first file of a drop; false when there is none or it failed.
    bool openDropped(const QMimeData& data);

    DenoiserModel& model() { return denoiser; }
    DenoiserDialogs dialogs;

    DenoiserChartView* chart;
    SettingsPanel* settings;
    VersionPanel* versions;
    QLabel* figures;
    QProgressBar* progress;
    QAction* openAction;
    QAction* openReferenceAction;
    QAction* saveAction;
    QAction* saveAsAction;
    QAction* exportPlotAction;
    QAction* exportCommandAction;
    QAction* undoAction;
    QAction* redoAction;
    QAction* livePreviewAction;
    QAction* runPreviewAction;
    QAction* keepAction;
    QAction* compareAction;
    QAction* playNoisyAction;
    QAction* playDenoisedAction;
    QAction* playRemovedAction;
    QAction* stopAction;
    QMenu* recentMenu;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool openSignal(const QString& path,
                    const std::function<void(std::unique_ptr<SignalInput>, int)>& take);
    void createActions();
    void createMenus();
    void createPlayback(QMenu* menu);
    void play(const std::vector<double>* samples);
    void createDocks();
    void connectModel();
    void drawSignal();
    void drawReference();
    void drawResult();
    void updateTitle();
    void updateActions();
    void updateFigures();
    bool save();
    bool saveTo(const QString& path);
    bool saveAs();
    void exportPlot();
    void exportCommand();
    void remember(const QString& path);
    void fillRecent();
    void fail(const QString& title, const QString& message);
    QString saveFilter() const;

    DenoiserModel denoiser;
    QString savedPath; // where Save writes without asking
    QTimer* slowRun;
    SoundPlayer* player;
};
