#pragma once

#include <QWidget>

class DenoiserModel;
class QListWidget;
class QPushButton;

// The kept versions of the model: kept from the preview, renamed in place (double click or F2),
// deleted, compared with the preview (A/B) or taken back as the settings.
class VersionPanel : public QWidget {
    Q_OBJECT
public:
    VersionPanel(DenoiserModel& model, QWidget* parent = nullptr);

    QListWidget* list;
    QPushButton* keep;
    QPushButton* remove;
    QPushButton* compare;
    QPushButton* restore;

private:
    void refill();
    int selected() const;

    DenoiserModel& model;
};
