#pragma once

#include "cli/options/CliOptions.h"
#include "platform/ReplacingFile.h"
#include "series/WSeries.h"

#include <memory>
#include <string>

// The picture of --plot: source, result and reference drawn as the window draws them, with a
// legend naming them after their files, the axis titles, the title of --title, at the size of
// --size. It is drawn at once into a new file beside the target (see ReplacingFile) and flushed to
// the disk, so that a failure shows before anything else is written, and takes the target's place
// only on commit().
//
// A build without the chart has a PlotFile too (NoPlotFile.cpp): available() is false there, the
// command line neither offers nor takes --plot, and the constructor throws.
class PlotFile {
public:
    static bool available();

    // options.plot names the picture; reference may be null. Throws CliError (status 1) when the
    // picture cannot be written.
    PlotFile(const CliOptions& options, const wshrink::WSeries& source,
             const wshrink::WSeries& result, const wshrink::WSeries* reference);
    // Removes the new file unless it was committed.
    ~PlotFile();
    PlotFile(const PlotFile&) = delete;
    PlotFile& operator=(const PlotFile&) = delete;

    // Puts the picture in place. Throws CliError (status 1) on failure.
    void commit();

private:
    std::string target;
    std::unique_ptr<wshrink::ReplacingFile> file;
};
