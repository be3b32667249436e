#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A standard open or save dialog with default settings: no title, filter, default extension or
// initial directory; the open dialog takes names of files that do not exist, the save dialog
// replaces a file without asking. It offers the name last confirmed in it.
class FileDialog : public QObject {
    Q_OBJECT
public:
    enum class Kind { Open, Save };
    // Shows a dialog offering a name; gives the confirmed name, or nothing when cancelled.
    using Chooser =
        std::function<std::optional<QString>(QWidget* parent, Kind kind, const QString& offered)>;

    FileDialog(Kind kind, const QString& name, QWidget* parent);

    // Shows the dialog modally; true when a name was confirmed, which FileName then holds.
    bool Execute();
    // Replaces the dialog that Execute shows, for tests.
    void setChooser(Chooser replacement);

    // The platform's dialog with the settings above. Its icons never come from a file's contents,
    // and it never starts in a folder of a virtual file system (/proc, /sys and the like): there
    // it starts in the home folder, offering the name alone.
    static std::optional<QString> standardDialog(QWidget* parent, Kind kind,
                                                 const QString& offered);
    static bool isVirtualFileSystem(const QString& directory);

private:
    QWidget* owner;
    Kind kind;
    Chooser chooser;

public:
    QString FileName;
};
