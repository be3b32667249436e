#include "ui/FileDialog.h"
#include "support/TestSupport.h"
#include "tests/ui/ModalBoxCatcher.h"

#include <gtest/gtest.h>

#include <QFileDialog>

namespace {

struct SeenDialog {
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    bool asksBeforeReplacing = true;
    QStringList filters;
    QString defaultSuffix;
    QStringList offered;
};

// Catches the next file dialog, notes its settings and confirms `name` (or cancels when empty).
ModalBoxCatcher<QFileDialog> answering(SeenDialog& seen, const QString& name) {
    return ModalBoxCatcher<QFileDialog>([&seen, name](QFileDialog* d) {
        seen = {
            d->acceptMode(),  d->fileMode(),      !d->testOption(QFileDialog::DontConfirmOverwrite),
            d->nameFilters(), d->defaultSuffix(), d->selectedFiles()};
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
        const ModalBoxCatcher<QFileDialog> catcher = answering(seen, name);
        ASSERT_TRUE(dialog.Execute());
    }
    EXPECT_EQ(dialog.FileName, name);
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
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

} // namespace
