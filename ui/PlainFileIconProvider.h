#pragma once

#include <QAbstractFileIconProvider>

// Icons and type names for the file dialogs from what a file is (a folder, a drive, a file), never
// from its contents: telling a file's type by its bytes reads it on the dialog's thread, which
// blocks for good on a file such as /proc/kmsg.
class PlainFileIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
