// wshrink-cli: the engine's open, shrinkage and save, driven by command-line options.

#include "cli/input/InputCopy.h"
#include "cli/input/StandardInputReplay.h"
#include "cli/options/CommandLine.h"
#include "cli/output/CondensedDiagnostics.h"
#include "cli/output/SignalMetrics.h"
#include "cli/plot/PlotFile.h"
#include "cli/run/BatchRun.h"
#include "cli/run/ChannelOperation.h"
#include "cli/run/FileRun.h"
#include "io/CliError.h"
#include "io/FileHead.h"
#include "io/FileName.h"
#include "io/MemoryBudget.h"
#include "io/ResultFile.h"
#include "io/SignalFile.h"
#include "platform/DiagnosticStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a run holds per sample: the file's (FileRun::bytesPerSample), and the reference as read
// and kept.
constexpr double bytesPerReferenceSample = 2 * sizeof(double);

double bytesPerSampleOf(const CliOptions& options) {
    return FileRun::bytesPerSample(options) + (options.compare ? bytesPerReferenceSample : 0.0);
}

std::unique_ptr<WSeries> readReference(const CliOptions& options, const WSeries& source) {
    if (!options.compare)
        return nullptr;
    auto reference = SignalFile::read(*options.compare, options.samples, bytesPerSampleOf(options));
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

std::unique_ptr<PlotFile> drawPlot(const CliOptions& options, const WSeries& source,
                                   const WSeries& result, const WSeries* reference) {
    if (!options.plot)
        return nullptr;
    return std::make_unique<PlotFile>(options, source, result, reference);
}

// Called right after what was printed, so that a write that failed inside the C stream still
// left its reason in errno.
void checkStandardOutput() {
    const int earlier = errno;
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    const int reason = errno ? errno : earlier ? earlier : EIO;
    throw CliError(CliError::inputOutput,
                   std::string("cannot write to standard output: ") + std::strerror(reason));
}

// Everything is read, computed and checked, and the result and the plot are written out in full,
// before either takes its place: the two appear both or neither.
void runSampleFile(const CliOptions& options, const ChannelOperation& operation) {
    const std::unique_ptr<WSeries> source =
        SignalFile::read(options.input, options.samples, bytesPerSampleOf(options));
    const std::unique_ptr<WSeries> reference = readReference(options, *source);
    WSeries result(source->length);
    {
        const CondensedDiagnostics diagnostics(stderr);
        operation(*source, result);
    }
    const std::unique_ptr<PlotFile> plot = drawPlot(options, *source, result, reference.get());
    if (options.precision) {
        FileRun::saveSamples(result, options.output, options.precision);
    } else {
        ResultFile resultFile(options.output);
        resultFile.write(result);
        resultFile.commit();
    }
    if (plot)
        plot->commit();
    if (reference) {
        report(*source, result, *reference, options.output ? stdout : stderr);
        checkStandardOutput();
    }
}

// Whether options leave open that the input is a table or sound file.
bool mayBeData(const CliOptions& options) {
    using Format = CliOptions::Format;
    return options.format != Format::samples &&
           !(options.format == Format::automatic && options.samples);
}

void printWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "wshrink-cli: %s\n", FileName::printable(warning).c_str());
}

void runSampleFileWithWarnings(const CliOptions& options, const ChannelOperation& operation,
                               bool guessed) {
    runSampleFile(options, operation);
    printWarnings(
        FileRun::sampleFileWarnings(options.input, SignalFile::describe(options.input), guessed));
}

void runData(const std::string& path, const std::string& name, const CliOptions& options,
             const ChannelOperation& operation) {
    if (options.samples || options.compare || options.plot)
        throw CliError(CliError::usage, "--samples, --compare and --plot take a sample file, and " +
                                            name + " is a table or sound file");
    FileRun::Outcome outcome;
    {
        const CondensedDiagnostics diagnostics(stderr);
        outcome = FileRun::run(path, name, options.output, options, operation);
    }
    printWarnings(outcome.warnings);
}

// Standard input is looked at by its first bytes, then given back whole: as a stream to the
// sample reader, or as a copy to the table and sound readers, which read by name.
void runStandardInput(const CliOptions& options, const ChannelOperation& operation) {
    FileHead head = FileHead::ofStream(STDIN_FILENO, "standard input");
    if (FileRun::formatOf("-", &head, options) == CliOptions::Format::samples) {
        StandardInputReplay::start(head.bytes());
        return runSampleFile(options, operation);
    }
    const InputCopy copy(head.bytes(), STDIN_FILENO, "standard input");
    runData(copy.path(), "standard input", options, operation);
}

void runOne(const CliOptions& options, const ChannelOperation& operation) {
    if (!mayBeData(options))
        return runSampleFileWithWarnings(options, operation, false);
    if (options.input == "-")
        return runStandardInput(options, operation);
    if (FileRun::formatOf(options.input, options) != CliOptions::Format::samples)
        return runData(options.input, SignalFile::describe(options.input), options, operation);
    runSampleFileWithWarnings(options, operation, true);
}

int run(const CliOptions& options) {
    MemoryBudget::setWorkingBytesPerSample(peakBytesPerSample(options) - sizeof(double));
    if (options.intoDirectory)
        return BatchRun::run(options);
    runOne(options, channelOperationFor(options));
    return 0;
}

// A standard descriptor the program was started without is taken by a stand-in that fails every
// transfer, so that no file opened later takes its number and a closed standard output is an
// error, not data written into some other file.
void standInForClosedDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
}

int failure(int status, std::string_view message) {
    std::fprintf(stderr, "wshrink-cli: %s\n", FileName::printable(message).c_str());
    return status;
}

} // namespace

// Every failure ends here as one line and status 1 or 2; nothing leaves main as an abort.
int main(int argc, char** argv) {
    standInForClosedDescriptors();
    // Standard output carries only data.
    DiagnosticStream::setTarget(stderr);
    try {
        const std::optional<CliOptions> options = CommandLine::parse(argc, argv, stdout);
        const int status = options ? run(*options) : 0;
        checkStandardOutput();
        return status;
    } catch (const CliError& error) {
        return failure(error.status(), error.what());
    } catch (const std::bad_alloc&) {
        return failure(CliError::inputOutput, "not enough memory");
    } catch (const std::exception& error) {
        return failure(CliError::inputOutput, error.what());
    } catch (...) {
        return failure(CliError::inputOutput, "unexpected failure");
    }
}
