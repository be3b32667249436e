// wshrink-cli: the engine's open, shrinkage and save, driven by command-line options.

#include "cli/BatchRun.h"
#include "cli/ChannelOperation.h"
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/FileRun.h"
#include "cli/ResultFile.h"
#include "cli/SampleFileCheck.h"
#include "cli/SignalFile.h"
#include "cli/SignalMetrics.h"
#include "cli/TemporaryFile.h"
#include "platform/DiagnosticStream.h"

#ifdef WSHRINK_WITH_PLOT
#include "cli/PlotFile.h"
#endif

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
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
void runSampleFile(const CliOptions& options, const ChannelOperation& operation) {
    const std::unique_ptr<WSeries> source = SignalFile::read(options.input, options.samples);
    const std::unique_ptr<WSeries> reference = readReference(options, *source);
    WSeries result(source->length);
    operation(*source, result);
    const std::unique_ptr<PlotFile> plot = drawPlot(options, *source, result, reference.get());
    if (options.precision)
        FileRun::saveSamples(result, options.output, *options.precision);
    else
        ResultFile::write(result, options.output);
    if (plot)
        plot->commit();
    if (reference)
        report(*source, result, *reference, options.output ? stdout : stderr);
}

// Whether options leave open that the input is a table or sound file.
bool mayBeData(const CliOptions& options) {
    using Format = CliOptions::Format;
    return options.format != Format::samples &&
           !(options.format == Format::automatic && options.samples);
}

// Standard input is looked at through a copy, which becomes standard input again should it hold a
// sample file.
void runOne(const CliOptions& options, const ChannelOperation& operation) {
    if (!mayBeData(options))
        return runSampleFile(options, operation);
    std::optional<TemporaryFile> copy;
    if (options.input == "-") {
        copy.emplace();
        if (!copy->fillFrom(stdin) || !std::freopen(copy->path(), "rb", stdin))
            throw CliError(CliError::inputOutput, "cannot read standard input");
    }
    const std::string path = copy ? copy->path() : options.input;
    const std::string name = SignalFile::describe(options.input);
    if (FileRun::formatOf(path, options) == CliOptions::Format::samples) {
        const std::optional<std::string> warning = SampleFileCheck::warningFor(path, name);
        runSampleFile(options, operation);
        if (warning)
            std::fprintf(stderr, "wshrink-cli: %s\n", warning->c_str());
        return;
    }
    if (options.samples || options.compare || options.plot)
        throw CliError(CliError::usage, "--samples, --compare and --plot take a sample file, and " +
                                            name + " is a table or sound file");
    const FileRun::Outcome outcome = FileRun::run(path, name, options.output, options, operation);
    if (!outcome.warning.empty())
        std::fprintf(stderr, "wshrink-cli: %s\n", outcome.warning.c_str());
}

int run(const CliOptions& options) {
    const ChannelOperation operation = channelOperationFor(options);
    if (options.inputs.size() > 1)
        return BatchRun::run(options, operation);
    runOne(options, operation);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Standard output carries only data.
    DiagnosticStream::setTarget(stderr);
    try {
        const std::optional<CliOptions> options = CommandLine::parse(argc, argv, stdout);
        return options ? run(*options) : 0;
    } catch (const CliError& error) {
        std::fprintf(stderr, "wshrink-cli: %s\n", error.what());
        return error.status();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "wshrink-cli: not enough memory\n");
        return CliError::inputOutput;
    }
}
