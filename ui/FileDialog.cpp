#include "ui/FileDialog.h"

#include <QFileDialog>

FileDialog::FileDialog(Kind kind, const QString& name, QWidget* parent)
    : QObject(parent), owner(parent), kind(kind), chooser(&FileDialog::standardDialog) {
    setObjectName(name);
}

bool FileDialog::Execute() {
    const std::optional<QString> chosen = chooser(owner, kind, FileName);
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

void FileDialog::setChooser(Chooser replacement) {
    chooser = std::move(replacement);
}

std::optional<QString> FileDialog::standardDialog(QWidget* parent, Kind kind,
                                                  const QString& offered) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, kind == Kind::Save);
    if (!offered.isEmpty())
        dialog.selectFile(offered);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
