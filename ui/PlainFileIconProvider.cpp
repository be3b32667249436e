/*
 * Picks icons from the current style, and type names from a path's kind and suffix. The icon
 * overload for a path reduces it to a drive, folder or file and passes that on to the overload for
 * icon types.
 */
#include "ui/PlainFileIconProvider.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

QIcon PlainFileIconProvider::icon(IconType type) const {
    QStyle* style = QApplication::style();
    switch (type) {
    case Computer:
        return style->standardIcon(QStyle::SP_ComputerIcon);
    case Desktop:
        return style->standardIcon(QStyle::SP_DesktopIcon);
    case Trashcan:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case Network:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case Drive:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
    case File:
        break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon PlainFileIconProvider::icon(const QFileInfo& info) const {
    // A root is also a directory, so it is tested first; otherwise it would show as a folder.
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

QString PlainFileIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot())
        return QStringLiteral("Drive");
    if (info.isDir())
        return QStringLiteral("Folder");
    // The last suffix decides: a.tar.gz gives "GZ File".
    return info.suffix().isEmpty() ? QStringLiteral("File")
                                   : info.suffix().toUpper() + QStringLiteral(" File");
}
