// wshrink-cli: the engine's open, shrinkage and save, driven by command-line options.

#include "cli/options/CommandLine.h"
#include "cli/output/StandardOutput.h"
#include "cli/run/BatchRun.h"
#include "cli/run/ChannelOperation.h"
#include "cli/run/FileRun.h"
#include "io/CliError.h"
#include "io/FileName.h"
#include "io/MemoryBudget.h"
#include "platform/DiagnosticStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace wshrink;

namespace {

int run(const CliOptions& options) {
    MemoryBudget::setWorkingBytesPerSample(peakBytesPerSample(options) - sizeof(double));
    if (options.intoDirectory)
        return BatchRun::run(options);
    const FileRun::Outcome outcome =
        FileRun::run(options.input, options.output, options, channelOperationFor(options));
    if (!options.quiet)
        for (const std::string& warning : outcome.warnings)
            std::fprintf(stderr, "wshrink-cli: %s\n", FileName::printable(warning).c_str());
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
        StandardOutput::check();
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
