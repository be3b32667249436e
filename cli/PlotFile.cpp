#include "cli/PlotFile.h"

#include "chart/renderPlot.h"

#include "cli/CliError.h"
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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

// The legend names a file without its folders, which would crowd the picture.
QString nameOf(const std::string& file) {
    if (file == "-")
        return QStringLiteral("standard input");
    return QFileInfo(QString::fromStdString(file)).fileName();
}

PlotLabels labelsOf(const CliOptions& options) {
    PlotLabels labels;
    labels.title = QString::fromStdString(options.plotTitle);
    labels.curveNames = {
        "source: " + nameOf(options.input),
        "result: " + (options.output ? nameOf(*options.output) : QString("standard output")),
        "reference: " + nameOf(options.compare.value_or(""))};
    return labels;
}

} // namespace

bool PlotFile::available() {
    return true;
}

PlotFile::PlotFile(const CliOptions& options, const WSeries& source, const WSeries& result,
                   const WSeries* reference)
    : target(*options.plot), hidden(hiddenNameBeside(target)) {
    const auto sourceSamples = samplesOf(&source);
    const auto resultSamples = samplesOf(&result);
    const auto referenceSamples = samplesOf(reference);
    const PlotLabels labels = labelsOf(options);
    if (!renderPlot(sourceSamples.get(), resultSamples.get(), referenceSamples.get(),
                    QString::fromStdString(hidden),
                    QSize(options.plotSize.width, options.plotSize.height), &labels)) {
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
