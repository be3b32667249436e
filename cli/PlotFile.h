#pragma once

#include "series/WSeries.h"

#include <string>

// The picture of --plot: source, result and reference drawn as the window draws them. It is drawn
// into a hidden file beside the target at once, so that a failure shows before anything else is
// written, and takes the target's name only on commit().
class PlotFile {
public:
    // reference may be null. Throws CliError (status 1) when the picture cannot be written.
    PlotFile(const std::string& name, const WSeries& source, const WSeries& result,
             const WSeries* reference);
    // Removes the hidden file unless it was committed.
    ~PlotFile();
    PlotFile(const PlotFile&) = delete;
    PlotFile& operator=(const PlotFile&) = delete;

    // Renames the picture to its target. Throws CliError (status 1) on failure.
    void commit();

private:
    std::string target;
    std::string hidden;
};
