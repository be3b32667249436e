/*
 * Draws the source, result and optional reference series into a working file and gives the picture
 * its target name in a separate step. The constructor opens the file, copies the samples, renders
 * and prepares, so a failure in any of these shows at once. Only commit() is left for later, and a
 * caller can write its other output between the two. Failures are thrown as a CliError that names
 * the target.
 */
#include "cli/PlotFile.h"

#include "chart/renderPlot.h"

#include "cli/CliError.h"
#include "cli/FileName.h"
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

CliError plotError(const std::string& target, int error) {
    return CliError(CliError::inputOutput, "cannot write the plot to " + FileName::quoted(target) +
                                               ": " + std::strerror(error));
}

// The SVG writer tells the format by the name's suffix, so an SVG is drawn under a hidden name
// that keeps it; other pictures go into an unnamed file.
ReplacingFile::Naming namingFor(const std::string& target) {
    // suffix() is the text after the last dot and its case is ignored, so a.b.SVG counts as an
    // SVG.
    return QFileInfo(QString::fromStdString(target)).suffix().compare("svg", Qt::CaseInsensitive) ==
                   0
               ? ReplacingFile::Naming::NamedWithSuffix
               : ReplacingFile::Naming::Unnamed;
}

// Null stays null, which is how an absent reference reaches renderPlot().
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

// The names stand in the order in which renderPlot() gets the samples. The third is there even
// without a reference, then with an empty file name.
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

// The caller must have set options.plot. namingFor() reads the member target, so target has to be
// initialised before file.
PlotFile::PlotFile(const CliOptions& options, const WSeries& source, const WSeries& result,
                   const WSeries* reference)
    : target(*options.plot), file(std::make_unique<ReplacingFile>(target, namingFor(target))) {
    if (!file->isOpen())
        throw plotError(target, file->error());
    const auto sourceSamples = samplesOf(&source);
    const auto resultSamples = samplesOf(&result);
    const auto referenceSamples = samplesOf(reference);
    const PlotLabels labels = labelsOf(options);
    // The picture is drawn to writePath(), not to the target itself.
    if (!renderPlot(sourceSamples.get(), resultSamples.get(), referenceSamples.get(),
                    QString::fromStdString(file->writePath()),
                    QSize(options.plotSize.width, options.plotSize.height), &labels))
        throw CliError(CliError::inputOutput, "cannot write the plot to " +
                                                  FileName::quoted(target) +
                                                  ": the picture could not be drawn");
    if (!file->prepare())
        throw plotError(target, file->error());
}

PlotFile::~PlotFile() = default;

void PlotFile::commit() {
    if (!file->commit())
        throw plotError(target, file->error());
}
