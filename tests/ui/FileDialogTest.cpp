/*
 * Drives real QFileDialog windows through FileDialog::Execute and checks what they offer, accept
 * and touch on disk. Execute blocks in the dialog's own event loop, so a test creates its catcher
 * first; the catcher's timer then finds the dialog and runs the callback that ends it. What the
 * callback noted in a SeenDialog is checked after Execute returns.
 */
#include "ui/FileDialog.h"
#include "support/TestSupport.h"
#include "tests/ui/ModalBoxCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

using namespace wshrink;

namespace {

struct SeenDialog {
    QString directory;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    // This default and the next differ from what the tests expect, so a struct that was never
    // filled cannot pass those checks.
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    bool asksBeforeReplacing = true;
    QStringList filters;
    QString defaultSuffix;
    QStringList offered;
};

// Catches the next file dialog, notes its settings and confirms `name` (or cancels when empty).
ModalBoxCatcher<QFileDialog> answering(SeenDialog& seen, const QString& name) {
    // The callback runs after this function has returned: name is captured by value, while seen is
    // a reference and must outlive the catcher.
    return ModalBoxCatcher<QFileDialog>([&seen, name](QFileDialog* d) {
        // Noted before selectFile below, so offered holds the dialog's own proposal and not the
        // answer. The values follow the field order of SeenDialog.
        seen = {d->directory().absolutePath(),
                d->acceptMode(),
                d->fileMode(),
                !d->testOption(QFileDialog::DontConfirmOverwrite),
                d->nameFilters(),
                d->defaultSuffix(),
                d->selectedFiles()};
        if (name.isEmpty()) {
            d->reject();
            return;
        }
        d->selectFile(name);
        static_cast<QDialog*>(d)->accept(); // public there, and dispatched to the file dialog
    });
}

TEST(FileDialogTest, TheOpenDialogTakesANameThatDoesNotExistAndOffersItAgain) {
    TempDir dir;
    const QString name = QString::fromStdString(dir.file("not-there.txt"));
    FileDialog dialog(FileDialog::Kind::Open, "OpenDialog1", nullptr);
    SeenDialog seen;
    {
        // A catcher stops its timer at the first dialog it finds, so each showing needs a new one.
        const ModalBoxCatcher<QFileDialog> catcher = answering(seen, name);
        ASSERT_TRUE(dialog.Execute());
    }
    EXPECT_EQ(dialog.FileName, name);
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    // With ExistingFile, Qt would turn the missing name down and Execute could not return true.
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
    EXPECT_TRUE(seen.defaultSuffix.isEmpty());
    EXPECT_TRUE(seen.filters.isEmpty() || seen.filters == QStringList("All Files (*)"));

    const ModalBoxCatcher<QFileDialog> catcher = answering(seen, QString());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen.offered, QStringList(name));
    EXPECT_EQ(dialog.FileName, name) << "a cancel keeps the last confirmed name";
}

TEST(FileDialogTest, TheSaveDialogReplacesAFileWithoutAsking) {
    TempDir dir;
    // The file has to exist, or there would be nothing to ask about.
    const QString name = QString::fromStdString(dir.write("there.txt", "old"));
    FileDialog dialog(FileDialog::Kind::Save, "SaveDialog1", nullptr);
    SeenDialog seen;
    const ModalBoxCatcher<QFileDialog> catcher = answering(seen, name);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, name);
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_FALSE(seen.asksBeforeReplacing);
    EXPECT_EQ(dialog.objectName(), "SaveDialog1");
}

// A dialog never starts where listing the folder may block: a name offered in /proc is offered in
// the home folder instead.
TEST(FileDialogTest, NeverStartsInAVirtualFileSystem) {
    FileDialog dialog(FileDialog::Kind::Save, "SaveDialog1", nullptr);
    dialog.FileName = "/proc/self/saved.txt";
    SeenDialog seen;
    const ModalBoxCatcher<QFileDialog> catcher = answering(seen, QString());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen.directory, QDir::homePath());
    // An assertion that ends the test here, since front() below needs an entry.
    ASSERT_EQ(seen.offered.size(), 1);
    EXPECT_EQ(QFileInfo(seen.offered.front()).fileName(), "saved.txt");
    EXPECT_TRUE(FileDialog::isVirtualFileSystem("/proc"));
    EXPECT_FALSE(FileDialog::isVirtualFileSystem(QDir::homePath()));
}

// Listing a folder opens none of its files: icons and types come from what a file is, not from
// its bytes, which a file such as /proc/kmsg would never give.
TEST(FileDialogTest, ListsAFolderWithoutOpeningItsFiles) {
    TempDir dir;
    const std::string data = dir.write("data.bin", std::string("\x89PNG\r\n\x1a\n") + "rest");
    dir.write("script.sh", "#!/bin/sh\n");
    // Non-blocking, so that the read loop below ends once the queue is empty. The watch starts
    // after both files are written; their own opens are not counted.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.file("").c_str(), IN_OPEN | IN_ACCESS), 0);
    FileDialog dialog(FileDialog::Kind::Open, "OpenDialog1", nullptr);
    // A name inside the watched folder makes the dialog list that folder.
    dialog.FileName = QString::fromStdString(data);
    const ModalBoxCatcher<QFileDialog> catcher([](QFileDialog* d) {
        // Time for the folder's listing, icons included, before the dialog goes.
        QTimer::singleShot(300, d, [d] { d->reject(); });
    });
    EXPECT_FALSE(dialog.Execute());
    ASSERT_TRUE(catcher.caught());
    char events[4096];
    std::vector<std::string> opened;
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* p = events; p < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // An event without a name concerns the folder itself, which listing has to open; only
            // named entries are files.
            if (event->len > 0)
                opened.emplace_back(event->name);
            // Records vary in length: the name is padded with null bytes and len counts them. For
            // data.bin, a 16-byte header and a len of 16 give a step of 32.
            p += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_TRUE(opened.empty()) << testing::PrintToString(opened);
}

} // namespace
