#include "cli/ResultFile.h"

#include "cli/CliError.h"
#include "platform/DiagnosticStream.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A fresh file name in the temporary directory, removed with the object.
class TemporaryName {
public:
    TemporaryName()
        : name((std::filesystem::temp_directory_path() / "wshrink-cli-XXXXXX").string()) {
        const int fd = mkstemp(name.data());
        if (fd < 0)
            throw CliError(CliError::inputOutput,
                           "cannot create a temporary file in " +
                               std::filesystem::temp_directory_path().string());
        close(fd);
    }
    ~TemporaryName() { unlink(name.c_str()); }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    const char* path() const { return name.c_str(); }

private:
    std::string name;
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

bool copyToStandardOutput(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in)
        return false;
    char block[1 << 16];
    bool written = true;
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        written = written && std::fwrite(block, 1, n, stdout) == n;
    const bool read = !std::ferror(in);
    std::fclose(in);
    return read && written && std::fflush(stdout) == 0;
}

// Writing through /dev/stdout would open the file that standard output refers to anew, at an
// offset of its own, and overwrite or be overwritten by what shares the descriptor; the result
// goes through a temporary file and then through the process's own standard output instead.
bool writeStandardOutput(WSeries& series) {
    const TemporaryName temporary;
    return dump(series, temporary.path()) && copyToStandardOutput(temporary.path());
}

} // namespace

void ResultFile::write(WSeries& series, const std::optional<std::string>& name) {
    if (name ? !writeFile(series, name->c_str()) : !writeStandardOutput(series))
        throw CliError(CliError::inputOutput,
                       "cannot write the result to " +
                           (name ? "'" + *name + "'" : std::string("standard output")));
}
