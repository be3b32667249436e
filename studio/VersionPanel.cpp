/*
 * Shows the model's versions in a list, where row i is version i, with buttons that act on the
 * preview or the selected row. What the user does goes to the model, and the model's
 * versionsChanged signal brings the list up to date through refill(). Its previewChanged signal
 * sets the A/B button to match the comparison in force.
 */
#include "studio/VersionPanel.h"

#include "studio/DenoiserModel.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace wshrink;

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

} // namespace

VersionPanel::VersionPanel(DenoiserModel& model, QWidget* parent) : QWidget(parent), model(model) {
    setObjectName("versionPanel");
    setMaximumWidth(260);
    list = new QListWidget(this);
    list->setObjectName("versions");
    list->setToolTip("Kept versions; double click or F2 renames one");
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    keep = button(this, "keepVersion", "&Keep", "Keep the preview as a version (Ctrl+K)");
    remove = button(this, "removeVersion", "&Delete", "Delete the selected version");
    compare = button(this, "compareVersion", "&A/B",
                     "Show the selected version in place of the preview, and back (Ctrl+B)");
    compare->setCheckable(true);
    restore = button(this, "restoreVersion", "&Use settings",
                     "Take the selected version's settings (undoable)");
    auto* buttons = new QGridLayout;
    buttons->addWidget(keep, 0, 0);
    buttons->addWidget(remove, 0, 1);
    buttons->addWidget(compare, 1, 0);
    buttons->addWidget(restore, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    layout->addLayout(buttons);

    // The lambdas write this->model because a plain model would name the constructor's parameter,
    // which they do not capture.
    connect(keep, &QPushButton::clicked, this, [this] { this->model.keepVersion(); });
    connect(remove, &QPushButton::clicked, this, [this] { this->model.removeVersion(selected()); });
    // clicked is emitted for the user's clicks but not for setChecked(), so updating the button
    // from the model does not come back here. With no row selected, the comparison is cleared.
    connect(compare, &QPushButton::clicked, this, [this](bool on) {
        this->model.compareWith(on && selected() >= 0 ? std::optional(selected()) : std::nullopt);
    });
    connect(restore, &QPushButton::clicked, this,
            [this] { this->model.restoreVersion(selected()); });
    // The row already shows the edited text when this arrives, so a name the model refuses is
    // undone by filling the list from the model again.
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!this->model.renameVersion(list->row(item), item->text().toStdString()))
            refill();
    });
    // Selecting another row changes what is compared only while a comparison is on.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (this->model.compared())
            this->model.compareWith(row >= 0 ? std::optional(row) : std::nullopt);
    });
    connect(&model, &DenoiserModel::versionsChanged, this, &VersionPanel::refill);
    connect(&model, &DenoiserModel::previewChanged, this,
            [this] { compare->setChecked(this->model.compared().has_value()); });
    refill();
}

int VersionPanel::selected() const {
    return list->currentRow();
}

void VersionPanel::refill() {
    // Without the blocker, clearing and filling the list would emit itemChanged and
    // currentRowChanged, and their handlers would call back into the model.
    const QSignalBlocker blocker(list);
    // Read before clear(), which loses the current row.
    const int row = list->currentRow();
    list->clear();
    const VersionList& versions = model.versions();
    for (int i = 0; i < versions.size(); ++i) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(QString::fromStdString(versions.at(i).name), list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setToolTip(QString::fromStdString(versions.at(i).preview->settings.summary()));
    }
    // Keeps the row, or takes the last one if none was selected or the row is gone: with row 3 and
    // 3 versions left, min(3, 2) selects row 2. An empty list gives -1, which is no row.
    list->setCurrentRow(std::min(row < 0 ? versions.size() - 1 : row, versions.size() - 1));
    for (QPushButton* b : {remove, compare, restore})
        b->setEnabled(versions.size() > 0);
}
