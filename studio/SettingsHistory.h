#pragma once

#include "studio/DenoiseSettings.h"

#include <vector>

// The settings as they were changed, for undo and redo. A change after an undo drops the
// settings that were undone, as in any editor; a change to the settings already current is no
// step at all.
class SettingsHistory {
public:
    explicit SettingsHistory(const DenoiseSettings& start = {}) : steps{start} {}

    const DenoiseSettings& current() const { return steps[position]; }

    // Makes settings current; returns false when they already were.
    bool change(const DenoiseSettings& settings);
    bool canUndo() const { return position > 0; }
    bool canRedo() const { return position + 1 < steps.size(); }
    // Steps back or forth; does nothing where there is no step.
    void undo();
    void redo();

private:
    std::vector<DenoiseSettings> steps;
    std::size_t position = 0;
};
