/*
 * Asks the user for a file name and remembers the last one confirmed. Execute hands the stored
 * name to a replaceable function, by default the Qt dialog, and stores what comes back. That
 * dialog checks its start folder against a list of kernel file systems before it opens.
 */
#include "ui/FileDialog.h"

#include "ui/PlainFileIconProvider.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <linux/magic.h>
#include <sys/vfs.h>

FileDialog::FileDialog(Kind kind, const QString& name, QWidget* parent)
    : QObject(parent), owner(parent), kind(kind), chooser(&FileDialog::standardDialog) {
    setObjectName(name);
}

bool FileDialog::Execute() {
    const std::optional<QString> chosen = chooser(owner, kind, FileName);
    // Cancelling leaves FileName as it was, so the next call offers the same name.
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

void FileDialog::setChooser(Chooser replacement) {
    chooser = std::move(replacement);
}

bool FileDialog::isVirtualFileSystem(const QString& directory) {
    struct statfs system;
    // A path that cannot be queried, such as a missing folder, counts as ordinary.
    if (statfs(QFile::encodeName(directory).constData(), &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
        return true;
    default:
        return false;
    }
}

std::optional<QString> FileDialog::standardDialog(QWidget* parent, Kind kind,
                                                  const QString& offered) {
    PlainFileIconProvider icons; // outlives the dialog that uses it
    QFileDialog dialog(parent);
    dialog.setIconProvider(&icons);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, kind == Kind::Save);
    // Listing a virtual file system's folder can block on its files; the dialog starts in the
    // home folder instead, offering the name alone.
    const QFileInfo offeredFile(offered.isEmpty() ? QDir::currentPath() + "/" : offered);
    // With no name offered, the slash after the current folder makes absolutePath give that folder
    // itself: "/proc/" gives "/proc", while "/proc" would give "/".
    const bool virtualStart = isVirtualFileSystem(offeredFile.absolutePath());
    if (virtualStart)
        dialog.setDirectory(QDir::home());
    // For /proc/cpuinfo the dialog opens at home and offers cpuinfo; the full path would lead it
    // back into /proc.
    if (!offered.isEmpty())
        dialog.selectFile(virtualStart ? offeredFile.fileName() : offered);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
