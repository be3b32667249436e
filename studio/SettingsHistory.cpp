/*
 * Moves a position through a list of settings that always holds at least one.
 */
#include "studio/SettingsHistory.h"

using namespace wshrink;

bool SettingsHistory::change(const DenoiseSettings& settings) {
    if (settings == current())
        return false;
    // With steps A, B, C and one undo, position is 1: C goes, then D is added at index 2.
    steps.resize(position + 1);
    steps.push_back(settings);
    ++position;
    return true;
}

void SettingsHistory::undo() {
    if (canUndo())
        --position;
}

void SettingsHistory::redo() {
    if (canRedo())
        ++position;
}
