#include "cli/ResultFile.h"

#include "cli/CliError.h"
#include "cli/TemporaryFile.h"
#include "platform/DiagnosticStream.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects what the engine reports while it lives, instead of passing it on.
class ReportCollector {
public:
    ReportCollector() : previous(DiagnosticStream::target()), file(open_memstream(&text, &size)) {
        if (!file)
            throw std::bad_alloc();
        DiagnosticStream::setTarget(file);
    }
    ~ReportCollector() {
        DiagnosticStream::setTarget(previous);
        std::fclose(file);
        std::free(text);
    }
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    bool empty() {
        std::fflush(file);
        return size == 0;
    }

private:
    std::FILE* previous;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* file;
};

bool exists(const char* path) {
    struct stat status;
    return lstat(path, &status) == 0;
}

bool isRegularFile(const char* path) {
    struct stat status;
    return lstat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// The writer's only sign of failure is its report on the diagnostic stream.
bool dump(WSeries& series, const char* path) {
    ReportCollector reports;
    series.DumpASCII(path, 0);
    return reports.empty();
}

// The writer replaces an existing file only once everything was written; a new one it leaves
// behind half written, so that one is removed here.
bool writeFile(WSeries& series, const char* path) {
    const bool existed = exists(path);
    if (dump(series, path))
        return true;
    if (!existed && isRegularFile(path))
        unlink(path);
    return false;
}

// Standard output goes through a temporary file (see TemporaryFile for why).
bool writeStandardOutput(WSeries& series) {
    const TemporaryFile temporary;
    return dump(series, temporary.path()) && temporary.copyTo(stdout);
}

} // namespace

void ResultFile::write(WSeries& series, const std::optional<std::string>& name) {
    if (name ? !writeFile(series, name->c_str()) : !writeStandardOutput(series))
        throw CliError(CliError::inputOutput,
                       "cannot write the result to " +
                           (name ? "'" + *name + "'" : std::string("standard output")));
}
