// wshrink-cli: the engine's open, shrinkage and save, driven by command-line options.

#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/CondensedDiagnostics.h"
#include "cli/DenoiseCommand.h"
#include "cli/PlotFile.h"
#include "cli/ResultFile.h"
#include "cli/SignalFile.h"
#include "cli/SignalMetrics.h"
#include "platform/DiagnosticStream.h"
#include "shrinkage/shrinkLayers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// What a run holds per sample: the numbers as read, the source, the result, the transform's work
// series and the band it copies out (half as long), and the reference as read and kept.
constexpr double bytesPerSample = 5 * sizeof(double);
constexpr double bytesPerReferenceSample = 2 * sizeof(double);

double bytesPerSampleOf(const CliOptions& options) {
    return bytesPerSample + (options.compare ? bytesPerReferenceSample : 0.0);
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

// Everything is read, computed and checked, and the result and the plot are written out in full,
// before either takes its place: the two appear both or neither.
void run(const CliOptions& options) {
    const std::unique_ptr<WSeries> source =
        SignalFile::read(options.input, options.samples, bytesPerSampleOf(options));
    const std::unique_ptr<WSeries> reference = readReference(options, *source);
    WSeries result(source->length);
    {
        const CondensedDiagnostics diagnostics(stderr);
        if (options.denoise)
            DenoiseCommand::run(*source, options, result);
        else
            shrinkLayers(*source, options.order, options.layers, options.parameter, result);
    }
    const std::unique_ptr<PlotFile> plot = drawPlot(options, *source, result, reference.get());
    ResultFile resultFile(options.output);
    resultFile.write(result);
    resultFile.commit();
    if (plot)
        plot->commit();
    if (reference)
        report(*source, result, *reference, options.output ? stdout : stderr);
}

// A standard descriptor the program was started without is taken by a stand-in that fails every
// transfer, so that no file opened later takes its number and a closed standard output is an
// error, not data written into some other file.
void standInForClosedDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
}

void checkStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw CliError(CliError::inputOutput, std::string("cannot write to standard output: ") +
                                                  std::strerror(errno ? errno : EIO));
}

int failure(int status, const char* message) {
    std::fprintf(stderr, "wshrink-cli: %s\n", message);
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
        if (options)
            run(*options);
        checkStandardOutput();
        return 0;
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
