#pragma once

#include "studio/DenoiseSettings.h"
#include "studio/Preview.h"
#include "studio/PreviewRunner.h"
#include "studio/SettingsHistory.h"
#include "studio/SignalComparison.h"
#include "studio/SignalInput.h"
#include "studio/VersionList.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Everything the denoiser window shows and does, without widgets: the signal opened, the settings
// with their history, the preview of the current settings (run off the GUI thread, superseded
// runs dropped), the kept versions and the one compared with the preview, the clean reference,
// saving and the equivalent command line.
//
// Failures of opening and saving throw std::runtime_error saying why and change nothing; a
// preview that fails reports its error through previewFailed and keeps the last good one.
class DenoiserModel : public QObject {
    Q_OBJECT
public:
    explicit DenoiserModel(QObject* parent = nullptr);
    ~DenoiserModel() override;

    // The signal `index` of input becomes the noisy signal; versions, the preview and the
    // settings' history start afresh (the settings stay), and a preview runs.
    void open(std::unique_ptr<SignalInput> input, int index);
    bool hasSignal() const { return input != nullptr; }
    const SignalInput* signalInput() const { return input.get(); }
    // "name" or "name [signal]" for a file of several signals.
    QString signalLabel() const;
    const std::vector<double>& noisy() const { return *samples; }

    // A clean signal to measure against; none to forget it.
    void setReference(std::vector<double> clean, const QString& label);
    const std::optional<std::vector<double>>& reference() const { return clean; }
    const QString& referenceLabel() const { return cleanLabel; }
    // Of the noisy and the shown denoised signal against the reference; none without both.
    std::optional<SignalComparison> noisyAgainstReference() const;
    std::optional<SignalComparison> denoisedAgainstReference() const;

    const DenoiseSettings& settings() const { return history.current(); }
    // A step of the history; a preview runs when the settings changed and previews are on.
    void setSettings(const DenoiseSettings& settings);
    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }
    void undo();
    void redo();

    // With previews off, changes of the settings wait for runPreview().
    void setPreviewEnabled(bool enabled);
    bool previewEnabled() const { return previewOn; }
    void runPreview();
    bool busy() const { return runner.busy(); }
    // Blocks until the preview asked for last has arrived (for tools and tests).
    void waitForPreview() { runner.waitForIdle(); }

    // The latest preview that succeeded; null before the first. Its settings may lag behind the
    // current ones while a run is busy, or when previews are off.
    const Preview* preview() const { return latest.get(); }
    bool previewIsCurrent() const { return latest && latest->settings == settings(); }
    // What the curves show as the denoised signal: the compared version, else the preview.
    const Preview* shown() const;

    const VersionList& versions() const { return kept; }
    // Keeps the preview as a version; false without one.
    bool keepVersion();
    bool renameVersion(int index, const std::string& name);
    void removeVersion(int index);
    // Shows version index in place of the preview (B of an A/B comparison); none shows the
    // preview again. toggleComparison() switches between the two for the version chosen last.
    void compareWith(std::optional<int> index);
    std::optional<int> compared() const { return comparedIndex; }
    void toggleComparison();
    // Takes the settings of version index as a step of the history.
    void restoreVersion(int index);

    // Saves the shown result in the format target names (SignalInput::save); returns its warning.
    // Throws std::runtime_error without a result of the current settings (or a compared version),
    // for a format that cannot hold it, or when the file cannot be written.
    std::string save(const std::string& target);
    // Whether a result was made since the last save by changes of the user (a first preview of
    // the defaults on opening is not).
    bool hasUnsavedResult() const { return unsaved; }

    // The arguments of wshrink-cli that write the shown result into target from the input.
    std::vector<std::string> commandArguments(const std::string& target) const;
    // The same as a command for a POSIX shell, each word quoted where it needs it.
    QString commandLine(const QString& target) const;

signals:
    void signalChanged();
    void referenceChanged();
    void settingsChanged();
    void previewChanged();
    void previewFailed(const QString& message);
    void busyChanged(bool busy);
    void versionsChanged();

private:
    void request();
    void arrived(std::shared_ptr<const Preview> preview);
    const Preview& savable() const;

    std::unique_ptr<SignalInput> input;
    int signalIndex = 0;
    std::shared_ptr<const std::vector<double>> samples =
        std::make_shared<const std::vector<double>>();
    std::optional<std::vector<double>> clean;
    QString cleanLabel;
    SettingsHistory history;
    PreviewRunner runner;
    bool previewOn = true;
    std::shared_ptr<const Preview> latest;
    VersionList kept;
    std::optional<int> comparedIndex;
    int lastCompared = -1;
    bool unsaved = false;
};
