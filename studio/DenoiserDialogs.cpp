/*
 * Supplies the default dialogs as plain functions over Qt's static ones, each blocking until the
 * user answers. Cancelling a file or signal dialog comes back as an empty optional, so callers
 * need not know how Qt reports it in each case.
 */
#include "studio/DenoiserDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

std::optional<QString> DenoiserDialogs::standardOpen(QWidget* parent, const QString& title) {
    const QString name = QFileDialog::getOpenFileName(
        parent, title, QString(),
        "Signals (*.txt *.dat *.csv *.tsv *.wav *.flac *.ogg *.oga);;All files (*)");
    // Qt returns an empty string when the dialog is cancelled.
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

std::optional<QString> DenoiserDialogs::standardSave(QWidget* parent, const QString& title,
                                                     const QString& offered,
                                                     const QString& filter) {
    const QString name = QFileDialog::getSaveFileName(parent, title, offered, filter);
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

std::optional<int> DenoiserDialogs::standardPick(QWidget* parent, const QStringList& names,
                                                 int preferred) {
    bool chosen = false;
    // The false makes the list not editable, so the text returned is one of names and the lookup
    // below finds it.
    const QString name = QInputDialog::getItem(parent, "Choose a signal",
                                               "The file holds several signals; denoise:", names,
                                               preferred, false, &chosen);
    if (!chosen)
        return std::nullopt;
    return static_cast<int>(names.indexOf(name));
}

DenoiserDialogs::Unsaved DenoiserDialogs::standardUnsaved(QWidget* parent) {
    switch (QMessageBox::question(
        parent, "Unsaved result", "The denoised result has not been saved. Save it?",
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
        return Unsaved::save;
    case QMessageBox::Discard:
        return Unsaved::discard;
    // Closing the box or pressing Escape counts as Cancel, so an unclear answer neither saves nor
    // discards the result.
    default:
        return Unsaved::cancel;
    }
}

void DenoiserDialogs::standardError(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox::critical(parent, title, message);
}
