// wshrink-cli: the engine's open, shrinkage and save, driven by command-line options.

#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/DenoiseCommand.h"
#include "cli/ResultFile.h"
#include "cli/SignalFile.h"
#include "cli/SignalMetrics.h"
#include "platform/DiagnosticStream.h"
#include "shrinkage/shrinkLayers.h"

#ifdef WSHRINK_WITH_PLOT
#include "cli/PlotFile.h"
#endif

#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {

std::unique_ptr<WSeries> readReference(const CliOptions& options, const WSeries& source) {
    if (!options.compare)
        return nullptr;
    auto reference = SignalFile::read(*options.compare, options.samples);
    if (reference->length != source.length)
        throw CliError(CliError::inputOutput,
                       SignalFile::describe(*options.compare) + " holds " +
                           std::to_string(reference->length) + " numbers and " +
                           SignalFile::describe(options.input) + " " +
                           std::to_string(source.length) + "; give -n to compare N samples");
    return reference;
}

void report(const WSeries& source, const WSeries& result, const WSeries& reference,
            std::FILE* out) {
    std::fprintf(out, "source: %s\nresult: %s\n", SignalMetrics(source, reference).text().c_str(),
                 SignalMetrics(result, reference).text().c_str());
}

#ifdef WSHRINK_WITH_PLOT
std::unique_ptr<PlotFile> drawPlot(const CliOptions& options, const WSeries& source,
                                   const WSeries& result, const WSeries* reference) {
    if (!options.plot)
        return nullptr;
    return std::make_unique<PlotFile>(*options.plot, source, result, reference);
}
#else
// Without the chart the command line refuses --plot, so there is never a plot to draw.
struct PlotFile {
    void commit() {}
};
std::unique_ptr<PlotFile> drawPlot(const CliOptions&, const WSeries&, const WSeries&,
                                   const WSeries*) {
    return nullptr;
}
#endif

// Everything is read, computed and checked before the result is written; the plot, drawn
// beforehand, takes its name only after the result was written.
void run(const CliOptions& options) {
    const std::unique_ptr<WSeries> source = SignalFile::read(options.input, options.samples);
    const std::unique_ptr<WSeries> reference = readReference(options, *source);
    WSeries result(source->length);
    if (options.denoise)
        DenoiseCommand::run(*source, options, result);
    else
        shrinkLayers(*source, options.order, options.layers, options.parameter, result);
    const std::unique_ptr<PlotFile> plot = drawPlot(options, *source, result, reference.get());
    ResultFile::write(result, options.output);
    if (plot)
        plot->commit();
    if (reference)
        report(*source, result, *reference, options.output ? stdout : stderr);
}

} // namespace

int main(int argc, char** argv) {
    // Standard output carries only data.
    DiagnosticStream::setTarget(stderr);
    try {
        const std::optional<CliOptions> options = CommandLine::parse(argc, argv, stdout);
        if (options)
            run(*options);
        return 0;
    } catch (const CliError& error) {
        std::fprintf(stderr, "wshrink-cli: %s\n", error.what());
        return error.status();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "wshrink-cli: not enough memory\n");
        return CliError::inputOutput;
    }
}
