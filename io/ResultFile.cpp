/*
 * Formats a series through SampleLines into one TextModeWriter, opened on the named file or on
 * standard output, and turns the writer's failures into CliError. commit() is meant to follow a
 * write() that returned, as it only puts in place what writeOut() has finished.
 */
#include "io/ResultFile.h"

#include "io/CliError.h"
#include "io/FileName.h"
#include "series/SampleLines.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

ResultFile::ResultFile(const std::optional<std::string>& name)
    : name(name), file(name ? TextModeWriter(name->c_str(), TextModeWriter::Mode::Replace)
                            : TextModeWriter(STDOUT_FILENO)) {
    if (!file.isOpen())
        fail();
}

// The reason comes from the writer rather than from errno, which calls in between may have
// changed.
void ResultFile::fail() const {
    throw CliError(CliError::inputOutput,
                   "cannot write the result to " +
                       (name ? FileName::quoted(*name) : std::string("standard output")) + ": " +
                       std::strerror(file.error()));
}

void ResultFile::write(const WSeries& series) {
    // Whatever the C stream holds for standard output goes first.
    if (!name)
        std::fflush(stdout);
    SampleLines::write(series.data, series.length, file);
    // Failures while the lines are written are looked for here, once for the whole series.
    if (!file.writeOut())
        fail();
}

void ResultFile::commit() {
    if (!file.putInPlace())
        fail();
}
