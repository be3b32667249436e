/*
 * Holds the state behind the denoiser window and tells the widgets of changes by signals. A change
 * of settings goes through the history and then request(), which starts a run unless previews are
 * off; the finished run comes back through arrived() and becomes the latest preview. What is
 * displayed, measured and saved is taken from shown(), which prefers a compared version to that
 * preview. State is updated before the signals go out, so that slots reading the model see the new
 * values.
 */
#include "studio/DenoiserModel.h"

#include <stdexcept>

using namespace wshrink;

namespace {

// An empty word needs quotes too, or the shell would drop it. The bytes are taken as unsigned
// because std::isalnum is undefined for negative values.
bool needsQuotes(const std::string& word) {
    if (word.empty())
        return true;
    for (unsigned char c : word)
        if (!std::isalnum(c) &&
            std::string_view("_./:=+,-@%").find(static_cast<char>(c)) == std::string_view::npos)
            return true;
    return false;
}

// Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellWord(const std::string& word) {
    if (!needsQuotes(word))
        return word;
    std::string out(1, '\'');
    for (char c : word) {
        if (c == '\'')
            out.append("'\\''");
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

} // namespace

DenoiserModel::DenoiserModel(QObject* parent) : QObject(parent) {
    connect(&runner, &PreviewRunner::finished, this, &DenoiserModel::arrived);
    connect(&runner, &PreviewRunner::busyChanged, this, &DenoiserModel::busyChanged);
}

// The runner, a member, waits for its busy run before the samples it reads go.
DenoiserModel::~DenoiserModel() = default;

void DenoiserModel::open(std::unique_ptr<SignalInput> opened, int index) {
    // Reading the samples can throw, so it comes before any member changes.
    auto read = std::make_shared<const std::vector<double>>(opened->samples(index));
    // A run still busy with the old signal must not deliver its result as the preview of the new
    // one.
    runner.discard();
    input = std::move(opened);
    signalIndex = index;
    samples = std::move(read);
    // With no latest preview previewIsCurrent() is false, so request() below starts a run even
    // though the settings are the same as before.
    latest.reset();
    kept.clear();
    comparedIndex.reset();
    lastCompared = -1;
    history = SettingsHistory(history.current());
    unsaved = false;
    emit signalChanged();
    emit versionsChanged();
    // The settings keep their values here, but what can be undone or redone has changed.
    emit settingsChanged();
    emit previewChanged();
    request();
}

QString DenoiserModel::signalLabel() const {
    if (!input)
        return {};
    QString label = QString::fromStdString(input->fileName());
    const auto names = input->signalNames();
    if (names.size() > 1)
        label +=
            " [" + QString::fromStdString(names.at(static_cast<std::size_t>(signalIndex))) + "]";
    return label;
}

void DenoiserModel::setReference(std::vector<double> reference, const QString& label) {
    clean = std::move(reference);
    cleanLabel = label;
    emit referenceChanged();
}

std::optional<SignalComparison> DenoiserModel::noisyAgainstReference() const {
    if (!clean || !input)
        return std::nullopt;
    return SignalComparison::of(*samples, *clean);
}

std::optional<SignalComparison> DenoiserModel::denoisedAgainstReference() const {
    const Preview* result = shown();
    // Both conditions matter: shown() is null until a first preview has succeeded.
    if (!clean || !result)
        return std::nullopt;
    return SignalComparison::of(result->result.samples, *clean);
}

void DenoiserModel::setSettings(const DenoiseSettings& changed) {
    if (!history.change(changed))
        return;
    // Settings changed before a signal is open leave nothing to save.
    unsaved = unsaved || input != nullptr;
    emit settingsChanged();
    request();
}

void DenoiserModel::undo() {
    if (!canUndo())
        return;
    history.undo();
    emit settingsChanged();
    request();
}

void DenoiserModel::redo() {
    if (!canRedo())
        return;
    history.redo();
    emit settingsChanged();
    request();
}

void DenoiserModel::setPreviewEnabled(bool enabled) {
    previewOn = enabled;
    if (enabled && !previewIsCurrent())
        request();
}

// A busy run would replace a preview that is already current when it ends.
void DenoiserModel::runPreview() {
    if (!input)
        return;
    if (!previewIsCurrent())
        runner.request(samples, settings());
    else if (runner.busy())
        runner.discard();
}

void DenoiserModel::request() {
    if (previewOn)
        runPreview();
}

void DenoiserModel::arrived(std::shared_ptr<const Preview> preview) {
    if (preview->failed()) {
        emit previewFailed(QString::fromStdString(preview->error));
        return;
    }
    latest = std::move(preview);
    emit previewChanged();
}

const Preview* DenoiserModel::shown() const {
    // comparedIndex must name an existing version; removeVersion() and open() adjust or clear it
    // for that reason.
    if (comparedIndex)
        return kept.at(*comparedIndex).preview.get();
    return latest.get();
}

bool DenoiserModel::keepVersion() {
    if (!latest)
        return false;
    kept.keep(latest);
    unsaved = true;
    emit versionsChanged();
    return true;
}

bool DenoiserModel::renameVersion(int index, const std::string& name) {
    if (!kept.rename(index, name))
        return false;
    emit versionsChanged();
    return true;
}

void DenoiserModel::removeVersion(int index) {
    if (!kept.contains(index))
        return;
    kept.remove(index);
    // Later versions move down by one. With version 2 compared, removing 1 makes it 1, removing 2
    // ends the comparison and removing 3 changes nothing; lastCompared follows the same rule, with
    // -1 for none.
    if (comparedIndex && *comparedIndex >= index)
        comparedIndex = *comparedIndex == index ? std::nullopt : std::optional(*comparedIndex - 1);
    if (lastCompared >= index)
        lastCompared = lastCompared == index ? -1 : lastCompared - 1;
    emit versionsChanged();
    emit previewChanged();
}

void DenoiserModel::compareWith(std::optional<int> index) {
    if (index && !kept.contains(*index))
        return;
    comparedIndex = index;
    if (index)
        lastCompared = *index;
    emit previewChanged();
}

void DenoiserModel::toggleComparison() {
    // Goes back to the preview when a version is compared, or when none was chosen yet; otherwise
    // returns to the last one.
    compareWith(comparedIndex || lastCompared < 0 ? std::nullopt : std::optional(lastCompared));
}

void DenoiserModel::restoreVersion(int index) {
    if (!kept.contains(index))
        return;
    const DenoiseSettings restored = kept.at(index).preview->settings;
    comparedIndex.reset();
    setSettings(restored);
    // Needed besides setSettings(), which returns early when the settings are equal: ending the
    // comparison alone changes what is shown.
    emit previewChanged();
}

const Preview& DenoiserModel::savable() const {
    const Preview* result = shown();
    // A compared version may be saved whatever the current settings are, while the preview has to
    // match them.
    if (!input || !result || (!comparedIndex && !previewIsCurrent()))
        throw std::runtime_error("There is no result of the current settings yet.");
    return *result;
}

std::string DenoiserModel::save(const std::string& target) {
    const Preview& result = savable();
    std::string warning = input->save(target, signalIndex, result.result.samples);
    // Reached only when saving did not throw, so a failed save leaves the result marked as
    // unsaved.
    unsaved = false;
    return warning;
}

std::vector<std::string> DenoiserModel::commandArguments(const std::string& target) const {
    const Preview* result = shown();
    // A compared version was made with its own settings, which may differ from the current ones.
    const DenoiseSettings& used = comparedIndex && result ? result->settings : settings();
    std::vector<std::string> words = used.arguments();
    // The input's own options after its name: --column takes every word up to the next option.
    if (input) {
        words.push_back(input->path());
        for (const std::string& a : input->cliArguments(signalIndex))
            words.push_back(a);
    }
    words.push_back("-o");
    words.push_back(target);
    return words;
}

QString DenoiserModel::commandLine(const QString& target) const {
    std::string line = "wshrink-cli";
    for (const std::string& w : commandArguments(target.toStdString())) {
        line.push_back(' ');
        line.append(shellWord(w));
    }
    return QString::fromStdString(line);
}
