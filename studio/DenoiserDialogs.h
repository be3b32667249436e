#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The questions the denoiser window asks, each a function that tests replace. The defaults are
// Qt's own dialogs; the save dialog asks before it replaces a file.
struct DenoiserDialogs {
    enum class Unsaved { save, discard, cancel };

    std::function<std::optional<QString>(QWidget* parent, const QString& title)> openFile =
        standardOpen;
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& offered, const QString& filter)>
        saveFile = standardSave;
    // Which of a file's signals to take; `preferred` is offered first.
    std::function<std::optional<int>(QWidget* parent, const QStringList& names, int preferred)>
        pickSignal = standardPick;
    std::function<Unsaved(QWidget* parent)> askUnsaved = standardUnsaved;
    std::function<void(QWidget* parent, const QString& title, const QString& message)> showError =
        standardError;

    static std::optional<QString> standardOpen(QWidget* parent, const QString& title);
    static std::optional<QString> standardSave(QWidget* parent, const QString& title,
                                               const QString& offered, const QString& filter);
    static std::optional<int> standardPick(QWidget* parent, const QStringList& names,
                                           int preferred);
    static Unsaved standardUnsaved(QWidget* parent);
    static void standardError(QWidget* parent, const QString& title, const QString& message);
};
