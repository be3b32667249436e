#pragma once

#include "studio/DenoiseSettings.h"

#include <QWidget>

#include <optional>
#include <vector>

class LevelBars;
class QComboBox;
class QLabel;
class QSpinBox;
struct Preview;

// The controls of every choice of the denoiser, each with `auto` first, the thresholds per level
// of the last run and what `auto` chose there. A change of a control gives the settings at once;
// a noise deviation or shift count typed that is not valid is marked and given nowhere.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);

    // Shows settings without giving them back as a change.
    void setSettings(const DenoiseSettings& settings);
    // Shows what the run chose and its thresholds; null shows none.
    void showRun(const Preview* preview);

    QComboBox* wavelet;
    QSpinBox* levels;
    QComboBox* boundary;
    QComboBox* shifts;
    QComboBox* rule;
    QComboBox* thresholding;
    QComboBox* noise;
    QComboBox* threshold;
    QComboBox* treatLevels;
    LevelBars* bars;
    QLabel* chosen;

signals:
    void edited(const DenoiseSettings& settings);

private:
    void changed();
    void giveLevel(int level, std::optional<double> threshold);
    std::vector<std::optional<double>> levelThresholds; // as DenoiseSettings holds them
    std::optional<DenoiseSettings> read() const;
};
