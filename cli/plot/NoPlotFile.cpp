// PlotFile in a build without the chart: the command line offers no --plot, so nothing reaches
// the constructor but a caller that did not ask available().

#include "cli/plot/PlotFile.h"
#include "io/CliError.h"

using namespace wshrink;

bool PlotFile::available() {
    return false;
}

PlotFile::PlotFile(const CliOptions&, const WSeries&, const WSeries&, const WSeries*) {
    throw CliError(CliError::usage, "--plot: this wshrink-cli was built without the chart");
}

PlotFile::~PlotFile() = default;

void PlotFile::commit() {}
