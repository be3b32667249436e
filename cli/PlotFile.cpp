#include "cli/PlotFile.h"

#include "cli/CliError.h"
#include "ui/renderPlot.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Wider than the window's chart at its designed size (763 x 272), in about the same proportion.
const QSize plotSize(1200, 430);

CliError plotError(const std::string& target) {
    return CliError(CliError::inputOutput, "cannot write the plot to '" + target + "'");
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The hidden name keeps the target's suffix, which chooses the picture's format.
std::string hiddenNameBeside(const std::string& target) {
    const std::string suffix = target.substr(target.size() - 4);
    std::string name = directoryOf(target) + ".wshrink-plot-XXXXXX" + suffix;
    const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        throw plotError(target);
    // mkstemps makes the file private; the picture gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return name;
}

std::unique_ptr<std::vector<double>> samplesOf(const WSeries* series) {
    if (!series)
        return nullptr;
    return std::make_unique<std::vector<double>>(series->data, series->data + series->length);
}

} // namespace

PlotFile::PlotFile(const std::string& name, const WSeries& source, const WSeries& result,
                   const WSeries* reference)
    : target(name), hidden(hiddenNameBeside(name)) {
    const auto sourceSamples = samplesOf(&source);
    const auto resultSamples = samplesOf(&result);
    const auto referenceSamples = samplesOf(reference);
    if (!renderPlot(sourceSamples.get(), resultSamples.get(), referenceSamples.get(),
                    QString::fromStdString(hidden), plotSize)) {
        unlink(hidden.c_str());
        throw plotError(target);
    }
}

PlotFile::~PlotFile() {
    if (!hidden.empty())
        unlink(hidden.c_str());
}

void PlotFile::commit() {
    if (std::rename(hidden.c_str(), target.c_str()) != 0)
        throw plotError(target);
    hidden.clear();
}
