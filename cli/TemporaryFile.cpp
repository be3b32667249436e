/*
 * Keeps one uniquely named file on disk for the object's lifetime and moves whole streams into or
 * out of it. Each transfer opens the file again by name, so no descriptor stays open between
 * calls.
 */
#include "cli/TemporaryFile.h"

#include "cli/CliError.h"

#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace {

bool copy(std::FILE* from, std::FILE* to) {
    char block[1 << 16];
    bool written = true;
    // After a failed write nothing more is written, but the source is still read to its end.
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, from)) > 0;)
        written = written && std::fwrite(block, 1, n, to) == n;
    return !std::ferror(from) && written && std::fflush(to) == 0;
}

} // namespace

TemporaryFile::TemporaryFile() {
    const std::filesystem::path directory = std::filesystem::temp_directory_path();
    name = (directory / "wshrink-cli-XXXXXX").string();
    // mkstemp fills in the X's within name itself, which then holds the real path.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw CliError(CliError::inputOutput,
                       "cannot create a temporary file in " + directory.string());
    close(fd);
}

TemporaryFile::~TemporaryFile() {
    unlink(name.c_str());
}

bool TemporaryFile::fillFrom(std::FILE* source) const {
    std::FILE* file = std::fopen(path(), "wb");
    if (!file)
        return false;
    const bool copied = copy(source, file);
    // Closing comes first in the test, so it happens even when the copy failed.
    return std::fclose(file) == 0 && copied;
}

bool TemporaryFile::copyTo(std::FILE* target) const {
    std::FILE* file = std::fopen(path(), "rb");
    if (!file)
        return false;
    const bool copied = copy(file, target);
    std::fclose(file);
    return copied;
}
